#include "session/record_fields.h"

#include "session/text.h"

namespace korvax {

const RecordField* FindRecordField(std::string_view name) {
  const std::string wanted = UpperCase(name);
  for (const RecordField& f : kRecordFields) {
    if (UpperCase(f.name) == wanted) return &f;
  }
  return nullptr;
}

const RecordField* RecordFieldOf(NumberField number) {
  for (const RecordField& f : kRecordFields) {
    if (!f.IsText() && f.number.offset == number.offset) return &f;
  }
  return nullptr;
}

const RecordField* RecordFieldOf(TextField text) {
  for (const RecordField& f : kRecordFields) {
    if (f.IsText() && f.text.offset == text.offset) return &f;
  }
  return nullptr;
}

}  // namespace korvax
