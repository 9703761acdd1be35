// VELMENU: the product's menu, as far as this module needs it. It reads the installation file,
// fills the hand-over area for the programs it starts, and offers the module's eight programs.
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "frame/run.h"
#include "frame/startup.h"
#include "product/velmenu/installation.h"
#include "support/terminal/console.h"

using namespace velmo;

namespace {

struct MenuItem {
    const char* program;
    const char* label;
};

const MenuItem items[] = {
    {"HXEHOUR", "Time history record maintenance"},  {"HXESETP", "Run control file"},
    {"HXPSTAF", "Employee time history report"},     {"HXPACCT", "Client time history report"},
    {"HXFXFER", "Post production billing"},          {"HXUYREND", "Zero year to date"},
    {"HXUCHECK", "Verify time history master file"}, {"HXPJRNL", "Data entry verification list"},
};
constexpr int ItemCount = sizeof items / sizeof items[0];

bool isInstalled(const Installation& installation, const MenuItem& item) {
    const bool listed =
        installation.installed.empty() || installation.installed.count(item.program);
    return listed && ::access(programPath(item.program).c_str(), X_OK) == 0;
}

void drawMenu(Program& program, const Installation& installation, int chosen) {
    program.drawFrame();
    Screen& screen = program.screen();
    program.setColours(program.NormalColours);
    screen.locate(4, 1);
    program.showMessage("T I M E   H I S T O R Y");
    for (int i = 0; i < ItemCount; ++i) {
        const bool installed = isInstalled(installation, items[i]);
        std::string line = "  " + std::to_string(i + 1) + "   " + items[i].label;
        line.resize(44, ' ');
        line += installed ? "   " : "   (not installed)";
        line.resize(64, ' ');
        program.setColours(i == chosen ? program.FieldColours : program.NormalColours);
        screen.write(6 + 2 * i, 9, line);
    }
    program.setColours(program.NormalColours);
    screen.locate(22, 1);
    program.showMessage(
        "Press the number of a program, or move with the arrows and press <Enter>.");
    program.showMessageOnLine25("Press <Esc> to leave the menu.");
}

// The installation file: named on the command line, or the one the menu was started with.
std::string installationPath(int argc, char** argv, const HandOverArea& area) {
    if (argc > 1) return argv[1];
    return area.MenuConfig;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    const char* given = std::getenv("VELMO_HANDOVER");
    std::string handOverPath = given ? given : "";
    Installation installation;
    HandOverArea area;
    try {
        if (!handOverPath.empty()) area = loadHandOver(handOverPath);
        const std::string path = installationPath(argc, argv, area);
        if (path.empty()) {
            std::cerr << "Usage: VELMENU INSTALLATION-FILE   (for example DATA/velmo.conf)\n";
            return 2;
        }
        installation = readInstallation(path);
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
    fillHandOver(installation, area);
    area.ProgramName = "VELMENU";
    area.ProgramTitle = "Time History Menu";

    Program program(std::move(area), handOverPath);
    try {
        runStartUp(program);
    } catch (const std::runtime_error& failure) {
        Console::get().shutdown();
        std::cerr << failure.what() << std::endl;
        return 2;
    }

    int chosen = 0;
    for (;;) {
        drawMenu(program, installation, chosen);
        program.waitForKey();
        const std::string& key = program.Key;
        int picked = -1;
        if (key == program.EscKey) endProgram(0);
        if (key == extendedKey(scan::Up)) chosen = (chosen + ItemCount - 1) % ItemCount;
        if (key == extendedKey(scan::Down)) chosen = (chosen + 1) % ItemCount;
        if (key == "\r") picked = chosen;
        if (key.size() == 1 && key[0] >= '1' && key[0] < '1' + ItemCount) {
            picked = key[0] - '1';
            chosen = picked;
        }
        if (picked < 0) continue;
        if (!isInstalled(installation, items[picked])) {
            program.bell();
            continue;
        }
        try {
            program.area.ProgramName = items[picked].program;
            startProgram(program, items[picked].program);
        } catch (const ProgramError& failure) {
            program.reportError(failure.number());
            program.area.ProgramName = "VELMENU";
        }
    }
}
