// The field table of a data-entry screen: the fields of the loaded definition, their values,
// the values of the last completed entry and the search values, and the screen's pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/fields/fieldtype.h"

namespace velmo {

// A DefaultValue of these three characters: the field is never edited by the engine; the
// program's event hook handles it.
inline const std::string NoEntryMarker = "\xFE\xFD\xFC";
// The MaxValue of a field without an upper limit.
inline const std::string NoMaximum = "\xFF";

struct FieldSpec {
    int16_t Page = 0;
    int16_t Type = Text;
    int16_t Length = 1;
    int16_t Row = 0;
    int16_t Column = 1;
    int16_t Required = 0;
    int16_t Decimals = 0;
    int16_t UpperCase = 0;
    int16_t ZeroFill = 0;
    int16_t RightJustify = 0;
    std::string DefaultValue;
    std::string MinValue;
    std::string MaxValue;
    std::string AllowedValues;  // prepared: each permitted value followed by code 0

    // A Text field with Decimals not 0 is edited without echo and shown as blanks.
    bool hidden() const { return Type == Text && Decimals != 0; }
};

struct FieldTable {
    int FieldCount = 0;
    int LastPage = 0;  // the number of "$$EOS" lines
    int CurrentPage = 0;
    PerField<FieldSpec> Fields;
    PerField<std::string> FieldValues;
    PerField<std::string> PreviousValues;
    PerField<std::string> SearchCriteria;

    // One member of every field, as the field services take it.
    PerField<int16_t> each(int16_t FieldSpec::*member) const;
    PerField<std::string> each(std::string FieldSpec::*member) const;

    // The record of the maintained file: the field values back to back in field order.
    int recordLength() const;
    std::string RecordImage() const;
    // The same into `record`, reusing its room (for a program that does it for every read).
    void RecordImage(std::string& record) const;
    // Lays a record over the fields (a short record is filled with blanks).
    void setRecordImage(std::string_view record);
};

}  // namespace velmo
