#pragma once
// Finding a form's controls by objectName in tests.

#include <QLabel>
#include <QString>
#include <QWidget>

namespace orbitra::test {

// The named child control; null (with a warning naming what is missing) when there is none.
template <typename T>
T* child(QWidget* form, const QString& name) {
  T* found = form->findChild<T*>(name);
  if (!found) qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
  return found;
}

// The caption of the label that names a control (its buddy).
inline QString labelOf(QWidget* form, QWidget* control) {
  for (QLabel* label : form->findChildren<QLabel*>())
    if (label->buddy() == control) return label->text();
  return QStringLiteral("<no label>");
}

}  // namespace orbitra::test
