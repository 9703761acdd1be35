// The field table's views of its fields and of the record laid over them.
#include "entry/fieldtable.h"

#include <algorithm>

namespace velmo {

PerField<int16_t> FieldTable::each(int16_t FieldSpec::*member) const {
    PerField<int16_t> values{};
    for (int i = 1; i <= FieldCount; ++i) values[i] = Fields[i].*member;
    return values;
}

PerField<std::string> FieldTable::each(std::string FieldSpec::*member) const {
    PerField<std::string> values{};
    for (int i = 1; i <= FieldCount; ++i) values[i] = Fields[i].*member;
    return values;
}

int FieldTable::recordLength() const {
    int length = 0;
    for (int i = 1; i <= FieldCount; ++i) length += Fields[i].Length;
    return length;
}

std::string FieldTable::RecordImage() const {
    std::string record;
    RecordImage(record);
    return record;
}

void FieldTable::RecordImage(std::string& record) const {
    std::size_t length = 0;
    for (int i = 1; i <= FieldCount; ++i) length += FieldValues[i].size();
    // The record of the last call most often has this one's length: its room is kept as it is.
    if (record.size() != length) record.resize(length);
    char* to = record.data();
    for (int i = 1; i <= FieldCount; ++i)
        to = std::copy_n(FieldValues[i].data(), FieldValues[i].size(), to);
}

void FieldTable::setRecordImage(std::string_view record) {
    std::size_t at = 0;
    for (int i = 1; i <= FieldCount; ++i) {
        const std::size_t length = static_cast<std::size_t>(Fields[i].Length);
        std::string& value = FieldValues[i];
        if (at + length <= record.size()) {
            // A field that keeps its width (every read of a search) is copied in place.
            if (value.size() == length)
                std::copy_n(record.data() + at, length, value.data());
            else
                value.assign(record.data() + at, length);
        } else {
            value.assign(at < record.size() ? record.substr(at) : std::string_view());
            value.resize(length, ' ');
        }
        at += length;
    }
}

}  // namespace velmo
