// VELMENU: the product's menu, as far as this module needs it. It reads the installation file,
// fills the hand-over area for the programs it starts, and offers the module's eight programs.
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "frame/run.h"
#include "frame/startup.h"
#include "product/velmenu/installation.h"
#include "product/velmenu/menuitems.h"
#include "support/commandline.h"
#include "support/terminal/console.h"

using namespace velmo;

namespace {

const char* const Usage =
    "Usage: VELMENU INSTALLATION-FILE\n"
    "The Time History menu of one station. The installation file (for example\n"
    "/srv/velmo/velmo.conf) names the data folder, the station, the colours and the printer;\n"
    "the menu starts the programs chosen from it. See man VELMENU.\n"
    "  --help     shows this text\n"
    "  --version  shows the version\n";

// Why an item cannot be run, or "" when it can.
std::string whyNotRunnable(const Installation& installation, const MenuItem& item) {
    // An empty set means that the file restricts nothing, so each item then depends only on its
    // program being there. refusalText compares this result word for word, so the two must be
    // changed together.
    if (!installation.installed.empty() && !installation.installed.count(item.program)) {
        return "not installed";
    }
    // X_OK also fails for a file that exists without execute permission.
    if (::access(programPath(item.program).c_str(), X_OK) != 0) return "not built";
    return "";
}

// The message-line text of an item that cannot be run.
std::string refusalText(const Installation& installation, const MenuItem& item) {
    const std::string program = item.program;
    if (whyNotRunnable(installation, item) == "not installed") {
        const auto slash = installation.path.rfind('/');
        const std::string file =
            slash == std::string::npos ? installation.path : installation.path.substr(slash + 1);
        return program + " is not installed: it is not on the Installed line of " + file + ".";
    }
    return program + " is not built: there is no program " + program + " beside VELMENU.";
}

// Falls back to the first item when none can run, so the highlight has a place; choosing it then
// shows the refusal.
int firstRunnableItem(const Installation& installation) {
    for (int i = 0; i < MenuItemCount; ++i) {
        if (whyNotRunnable(installation, MenuItems[i]).empty()) return i;
    }
    return 0;
}

// Draws the menu with the chosen item highlighted; the notice, when there is one, stands on the
// message line in place of the reminder of Esc.
void drawMenu(Program& program, const Installation& installation, int chosen,
              const std::string& notice) {
    program.drawFrame();
    Screen& screen = program.screen();
    program.setColours(program.NormalColours);
    screen.locate(4, 1);
    program.showMessage("T I M E   H I S T O R Y");
    for (int i = 0; i < MenuItemCount; ++i) {
        const std::string why = whyNotRunnable(installation, MenuItems[i]);
        std::string line = "  " + std::to_string(i + 1) + "   " + MenuItems[i].label;
        // resize pads short labels so that the reasons line up, and would cut a label that runs
        // past column 44 of the line.
        line.resize(44, ' ');
        if (!why.empty()) line += "   (" + why + ")";
        // The equal length gives the highlight the same width on each row.
        line.resize(64, ' ');
        program.setColours(i == chosen ? program.FieldColours : program.NormalColours);
        // Items stand on every second row from row 6, so eight items end on row 20, clear of the
        // prompt on row 22.
        screen.write(6 + 2 * i, 9, line);
    }
    program.setColours(program.NormalColours);
    screen.locate(22, 1);
    program.showMessage(
        "Press the number of a program, or move with the arrows and press <Enter>.");
    program.showMessageOnLine25(notice.empty() ? "Press <Esc> to leave the menu." : notice);
}

// The installation file: named on the command line, or the one the menu was started with.
std::string installationPath(int argc, char** argv, const HandOverArea& area) {
    // The command line wins. Otherwise MenuConfig is used, which fillHandOver set on the previous
    // start, so a program can return to the menu without naming the file. An empty result makes
    // main show the usage text.
    if (argc > 1) return argv[1];
    return area.MenuConfig;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = answerCommandLine(argc, argv, {"VELMENU", Usage, true}))
        return *answered;
    const char* given = std::getenv("VELMO_HANDOVER");
    std::string handOverPath = given ? given : "";
    Installation installation;
    HandOverArea area;
    try {
        // An inherited hand-over file is loaded first, because its MenuConfig may be the only
        // source of the installation path.
        if (!handOverPath.empty()) area = loadHandOver(handOverPath);
        const std::string path = installationPath(argc, argv, area);
        if (path.empty()) {
            std::cerr << Usage;
            return 2;
        }
        installation = readInstallation(path);
        // On a first start the order is the other way round: the installation has to be read
        // before the station, and so the file's name, is known. Station 001 gives HANDOVER.001.
        // The variable is set in the environment so that programs started from here inherit it.
        if (handOverPath.empty()) {
            // One hand-over file per station, beside the installation file.
            handOverPath = folderOf(path) + "HANDOVER." + installation.station;
            ::setenv("VELMO_HANDOVER", handOverPath.c_str(), 1);
            area = loadHandOver(handOverPath);
        }
    } catch (const std::runtime_error& failure) {
        std::cerr << failure.what() << std::endl;
        return 2;
    }
    // Must follow loadHandOver, which would otherwise replace the installation's values with those
    // of the last run.
    fillHandOver(installation, area);
    area.ProgramName = "VELMENU";
    area.ProgramTitle = "Time History Menu";

    // The area is moved away here; from now on only program.area may be used.
    Program program(std::move(area), handOverPath);
    try {
        runStartUp(program);
    } catch (const std::runtime_error& failure) {
        // The console is shut down before the failure is written to standard error.
        Console::get().shutdown();
        std::cerr << failure.what() << std::endl;
        return 2;
    }

    int chosen = firstRunnableItem(installation);
    std::string notice = takePrintedNotice(program);
    for (;;) {
        drawMenu(program, installation, chosen, notice);
        // A notice is drawn once; after the next key the reminder of Esc returns unless a refusal
        // sets a new one.
        notice.clear();
        program.waitForKey();
        const std::string& key = program.Key;
        int picked = -1;
        if (key == program.EscKey) endProgram(0);
        // Adding the count first keeps the remainder from going negative: with eight items, Up on
        // item 0 gives (0 + 7) % 8 = 7.
        if (key == extendedKey(scan::Up)) chosen = (chosen + MenuItemCount - 1) % MenuItemCount;
        if (key == extendedKey(scan::Down)) chosen = (chosen + 1) % MenuItemCount;
        if (key == "\r") picked = chosen;
        // The size test keeps out keys of more than one character. A single digit can pick at most
        // nine items.
        if (key.size() == 1 && key[0] >= '1' && key[0] < '1' + MenuItemCount) {
            picked = key[0] - '1';
            chosen = picked;
        }
        if (picked < 0) continue;
        const MenuItem& item = MenuItems[picked];
        // Tested again at the moment of choice, so a program that was added or removed since the
        // menu was drawn is judged as it is now.
        if (!whyNotRunnable(installation, item).empty()) {
            program.bell();
            notice = refusalText(installation, item);
            continue;
        }
        try {
            // The name is set before the start, and the menu takes its own back when the start
            // fails and the loop goes on.
            program.area.ProgramName = item.program;
            startProgram(program, item.program);
        } catch (const ProgramError& failure) {
            program.reportError(failure.number());
            program.area.ProgramName = "VELMENU";
        }
    }
}
