#include "support/FormTable.h"

#include "Forms.h"

bool TFormTable::BindField(TForm& form, const std::string& name, TComponent* component) const {
  for (const Field& field : fields_)
    if (name == field.name) return field.bind(form, component);
  return false;
}

TNotifyEvent TFormTable::Method(TForm& form, const std::string& name) const {
  for (const Handler& handler : handlers_)
    if (name == handler.name)
      return [&form, call = handler.call](TObject* sender) { call(form, sender); };
  return {};
}
