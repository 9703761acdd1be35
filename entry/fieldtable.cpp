// The field table's views of its fields and of the record laid over them.
#include "entry/fieldtable.h"

#include <cstring>

namespace velmo {

namespace {

// Copies a field's bytes. Fields are a few bytes wide and a search copies each of them twice for
// every record, so they are moved in words of 8 and 4 bytes here rather than by a library call.
void copyField(const char* from, std::size_t count, char* to) {
    if (count >= 8) {
        const char* const last = from + count - 8;
        char* const lastTo = to + count - 8;
        for (; from < last; from += 8, to += 8) std::memcpy(to, from, 8);
        std::memcpy(lastTo, last, 8);  // the last word, overlapping the one before
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count > 0) {
        to[0] = from[0];
        to[count - 1] = from[count - 1];
        if (count == 3) to[1] = from[1];
    }
}

}  // namespace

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
    for (int i = 1; i <= FieldCount; ++i) {
        copyField(FieldValues[i].data(), FieldValues[i].size(), to);
        to += FieldValues[i].size();
    }
}

void FieldTable::setRecordImage(std::string_view record) {
    std::size_t at = 0;
    for (int i = 1; i <= FieldCount; ++i) {
        const std::size_t length = static_cast<std::size_t>(Fields[i].Length);
        std::string& value = FieldValues[i];
        if (at + length <= record.size()) {
            // A field that keeps its width (every read of a search) is copied in place.
            if (value.size() == length)
                copyField(record.data() + at, length, value.data());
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
