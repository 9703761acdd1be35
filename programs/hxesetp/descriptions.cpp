// HXESETP's descriptions beside the fields: the company client's name and the month names.
#include <algorithm>
#include <cmath>

#include "frame/numbers.h"
#include "programs/hxesetp/monthnames.h"
#include "programs/hxesetp/runcontrolexits.h"

namespace velmo {

namespace {

namespace field {
constexpr int CompanyClient = 1, FirstMonth = 2, ReportMonth = 3;
}

// A description ends at column 79 at the latest.
constexpr int LastColumn = 79;

bool allBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

}  // namespace

// Written two columns after the field: the client's name, or the "not found" text that the file
// routine left in the name field (FieldStatus 1); the name of a month. A month outside 0-12
// has no name and shows none.
int16_t RunControlExits::DescribeField(Engine& engine, int i) {
    engine.FieldStatus = fieldstatus::Valid;
    if (i < field::CompanyClient || i > field::ReportMonth) return 0;
    const FieldSpec& spec = engine.table.Fields[i];
    const std::string& value = engine.table.FieldValues[i];
    const int column = spec.Column + spec.Length + 2;
    const auto room = static_cast<std::size_t>(LastColumn - column + 1);
    Screen& screen = program_.screen();
    std::string text;
    if (allBlank(value)) {
        text.assign(room, ' ');
    } else if (i == field::CompanyClient) {
        client_.set(ClientRecord::ClientCode, value);
        program_.request.KeyNumber = 0;
        if (layer_.perform(client_, op::Find) != 0) engine.FieldStatus = fieldstatus::NotValid;
        text = client_.get(ClientRecord::ClientName);
    } else {
        // Held within -1 to 13 so that any far value converts and is then refused.
        const double month = std::clamp(std::round(readNumber(value)), -1.0, 13.0);
        text = monthName(static_cast<int>(month));
        if (text.empty()) text.assign(room, ' ');
    }
    if (text.size() > room) text.resize(room);
    screen.write(spec.Row, column, text);
    return engine.FieldStatus;
}

}  // namespace velmo
