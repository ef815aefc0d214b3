/*
 * Builds a modal dialog with one spin box per SettingsField inside a titled group, plus OK and
 * Cancel, and on acceptance writes each box's value back into its field. The widgets are children
 * of the stack-held dialog, so they go away when the function returns.
 */
#include "SettingsDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace arl::cleanup {

int32_t RunSettingsDialog(QWidget* parent, const QString& caption, const QString& groupTitle,
                          std::vector<SettingsField>& fields) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("CleanupSettingsDialog"));
  dialog.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&dialog);
  auto* group = new QGroupBox(groupTitle, &dialog);
  auto* form = new QFormLayout(group);
  std::vector<QDoubleSpinBox*> boxes;
  for (const auto& f : fields) {
    auto* box = new QDoubleSpinBox(group);
    box->setObjectName(f.objectName);
    box->setDecimals(f.decimals);
    box->setRange(f.minimum, f.maximum);
    box->setSuffix(f.suffix);
    // An empty special text is skipped, so the minimum shows as a plain number.
    if (!f.specialText.isEmpty()) box->setSpecialValueText(f.specialText);
    // The value is set after the range, so Qt clamps the starting value to the field's own limits
    // rather than the box's default ones.
    box->setValue(f.value);
    form->addRow(f.label, box);
    boxes.push_back(box);
  }
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return ARL_FX_CANCELLED;
  // The boxes were created in the same order as the fields, so index i pairs each box with its
  // field. On cancel the fields keep their starting values.
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].value = boxes[i]->value();
  return ARL_FX_OK;
}

}  // namespace arl::cleanup
