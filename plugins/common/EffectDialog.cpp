// Widgets of the effect dialog.
#include "EffectDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>
#include <memory>

#include "EngineHost.h"
#include "ErrorMessage.h"
#include "Preview.h"
#include "Prompt.h"
#include "QtPromptHost.h"

namespace arl::fx {
namespace {

// Preview renders into one temporary folder per library, made on the first Preview (again if it
// went meanwhile) and removed when the library is unloaded: showing and closing the dialog touches
// no folder, which can take long while the disk is busy writing.
QString PreviewFile() {
  // The folder lives in a static until the library is unloaded. It is made again if it could not
  // be created or was deleted meanwhile. An empty string is returned when no folder could be made,
  // and preview() turns that into ARL_FX_PREVIEW.
  static std::unique_ptr<QTemporaryDir> folder;
  if (!folder || !folder->isValid() || !QFileInfo::exists(folder->path())) folder = std::make_unique<QTemporaryDir>();
  return folder->isValid() ? folder->filePath(QStringLiteral("preview.wav")) : QString();
}

// The scale decides the shown precision. A scale of 100 or more gives 2 decimals, 10 or more gives
// 1 and anything else 0. For example, scale 10 and slider position 125 show "12.5".
int Decimals(const FieldLayout& f) { return f.scale >= 100 ? 2 : f.scale >= 10 ? 1 : 0; }

// Plug-in codes the dialog itself can meet, as the program's message numbers.
int MessageFor(int32_t code) {
  // Any code not listed falls back to message 399.
  switch (code) {
    case ARL_FX_PRESET_LOAD: return 392;
    case ARL_FX_PRESET_SAVE: return 393;
    case ARL_FX_PRESET_SET: return 394;
    case ARL_FX_PREVIEW: return 397;
    default: return 399;
  }
}

}  // namespace

// Makes one editor per field in the order of layout.fields, so editors_[i] always belongs to
// spec_.fields[i]; values() and setValues() index by that. spec_ keeps a reference, so the layout
// must outlive the dialog. Band numbers become vertical sliders in a shared group, and every other
// field becomes a form row.
EffectDialog::EffectDialog(const EffectLayout& layout, const Values& initial, QWidget* parent)
    : QDialog(parent), spec_(layout), presets_(layout) {
  setWindowTitle(QString::fromUtf8(layout.name));
  setObjectName(QStringLiteral("EffectDialog"));
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto* bands = new QHBoxLayout;
  for (const FieldLayout& f : layout.fields) {
    const QString label = QString::fromUtf8(f.label);
    QWidget* editor = nullptr;
    switch (f.kind) {
      case FieldKind::Number: {
        if (f.band) {
          auto* column = new QVBoxLayout;
          auto* slider = new QSlider(Qt::Vertical);
          // A slider only holds integers, so the range is the field's limits times the scale,
          // rounded. Minimum -12, maximum 12 and scale 10 give -120..120.
          slider->setRange(static_cast<int>(std::lround(f.minimum * f.scale)),
                           static_cast<int>(std::lround(f.maximum * f.scale)));
          auto* value = new QLabel;
          // The field is captured by value, so the label update still has its scale after the loop
          // moves on.
          connect(slider, &QSlider::valueChanged, value, [value, f](int v) {
            value->setText(QString::number(v / f.scale, 'f', Decimals(f)));
          });
          column->addWidget(value, 0, Qt::AlignHCenter);
          column->addWidget(slider, 1, Qt::AlignHCenter);
          column->addWidget(new QLabel(label), 0, Qt::AlignHCenter);
          bands->addLayout(column);
          editor = slider;
          break;
        }
        auto* spin = new QDoubleSpinBox;
        spin->setDecimals(Decimals(f));
        spin->setRange(f.minimum, f.maximum);
        // Narrow ranges step by hundredths: 0..1 steps 0.01, while 0..100 steps 1.
        spin->setSingleStep(f.maximum - f.minimum <= 2.0 ? 0.01 : 1.0);
        if (*f.suffix != '\0') spin->setSuffix(QStringLiteral(" ") + QString::fromUtf8(f.suffix));
        editor = spin;
        break;
      }
      case FieldKind::Choice: {
        auto* box = new QComboBox;
        for (const std::string& t : ChoiceTexts(f)) box->addItem(QString::fromStdString(t));
        editor = box;
        break;
      }
      case FieldKind::Flag:
        editor = new QCheckBox;
        break;
      // The path editor is a line edit plus a Browse button in one row. The row is added to the
      // form here, which is why the generic addRow below skips Path fields.
      case FieldKind::Path: {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(f.key));
        auto* browse = new QPushButton(tr("Browse..."));
        h->addWidget(edit, 1);
        h->addWidget(browse);
        // Goes through the prompt seam, so an installed host can answer instead of a real file
        // dialog. Only the first chosen path is used.
        connect(browse, &QPushButton::clicked, this, [this, edit] {
          FileDialogRequest request;
          request.kind = FileDialogKind::OpenFile;
          request.title = windowTitle().toStdString();
          request.filter = "Wave Files (*.wav);;All Files (*)";
          const FileDialogAnswer answer = Prompts().FileDialog(request);
          if (answer.accepted && !answer.paths.empty()) edit->setText(QString::fromStdString(answer.paths.front()));
        });
        form->addRow(label, row);
        editor = edit;
        break;
      }
    }
    // The field key becomes the object name, which lets callers find an editor by key.
    editor->setObjectName(QString::fromLatin1(f.key));
    // Band sliders were already placed in their column and Path rows in the form.
    if (!f.band && f.kind != FieldKind::Path) form->addRow(label, editor);
    editors_.push_back(editor);
  }
  top->addLayout(form);
  // An unused bands layout never received a parent, so it has to be deleted here or it would leak.
  if (bands->count() > 0) {
    auto* group = new QGroupBox(tr("Bands (dB)"));
    group->setLayout(bands);
    top->addWidget(group);
  } else {
    delete bands;
  }

  auto* presetRow = new QHBoxLayout;
  presetBox_ = new QComboBox;
  presetBox_->setObjectName(QStringLiteral("presets"));
  presetBox_->setEditable(true);
  presetBox_->setMinimumWidth(160);
  auto* save = new QPushButton(tr("Save"));
  save->setObjectName(QStringLiteral("savePreset"));
  auto* remove = new QPushButton(tr("Delete"));
  remove->setObjectName(QStringLiteral("deletePreset"));
  presetRow->addWidget(new QLabel(tr("Presets:")));
  presetRow->addWidget(presetBox_, 1);
  presetRow->addWidget(save);
  presetRow->addWidget(remove);
  top->addLayout(presetRow);
  // Save and Delete act on the combo's current text, so a name typed into the editable box works
  // as well as a listed one.
  connect(save, &QPushButton::clicked, this, [this] { savePreset(presetBox_->currentText()); });
  connect(remove, &QPushButton::clicked, this, [this] { deletePreset(presetBox_->currentText()); });
  // textActivated fires when an item is chosen or Enter is pressed in the edit field, and either
  // case loads the preset of that name.
  connect(presetBox_, &QComboBox::textActivated, this, [this](const QString& name) { loadPreset(name); });

  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);
  top->addWidget(status_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QPushButton* previewButton = buttons->addButton(tr("Preview"), QDialogButtonBox::ActionRole);
  previewButton->setObjectName(QStringLiteral("preview"));
  connect(previewButton, &QPushButton::clicked, this, [this] { preview(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  top->addWidget(buttons);

  // The initial values are set before the preset names are filled in. refreshPresetNames keeps
  // whatever text the combo holds.
  setValues(initial);
  refreshPresetNames();
}

// Preview playback is only stopped when a source was set, since without one preview cannot have
// started.
EffectDialog::~EffectDialog() {
  if (!source_.empty()) StopPreview();
}

// Reads each editor by field kind and clamps the result. A slider's integer position is divided by
// the scale, so 125 at scale 10 gives 12.5. Choices give their index and flags give 1 or 0.
Values EffectDialog::values() const {
  Values out;
  for (std::size_t i = 0; i < spec_.fields.size(); ++i) {
    const FieldLayout& f = spec_.fields[i];
    FieldValue v;
    QWidget* w = editors_[i];
    switch (f.kind) {
      case FieldKind::Number:
        if (auto* slider = qobject_cast<QSlider*>(w))
          v.number = slider->value() / f.scale;
        else
          v.number = qobject_cast<QDoubleSpinBox*>(w)->value();
        break;
      case FieldKind::Choice: v.number = qobject_cast<QComboBox*>(w)->currentIndex(); break;
      case FieldKind::Flag: v.number = qobject_cast<QCheckBox*>(w)->isChecked() ? 1.0 : 0.0; break;
      case FieldKind::Path: v.text = qobject_cast<QLineEdit*>(w)->text().toStdString(); break;
    }
    out.push_back(Clamp(f, v));
  }
  return out;
}

void EffectDialog::setValues(const Values& values) {
  // Stops at the shorter of the field list and the value list. Fields without a value keep what
  // they show.
  for (std::size_t i = 0; i < spec_.fields.size() && i < values.size(); ++i) {
    const FieldLayout& f = spec_.fields[i];
    const FieldValue v = Clamp(f, values[i]);
    QWidget* w = editors_[i];
    switch (f.kind) {
      case FieldKind::Number:
        if (auto* slider = qobject_cast<QSlider*>(w)) {
          slider->setValue(static_cast<int>(std::lround(v.number * f.scale)));
          // QSlider::setValue emits nothing when the position does not change. Emitting by hand
          // makes sure the value label is filled in even then.
          emit slider->valueChanged(slider->value());
        } else {
          qobject_cast<QDoubleSpinBox*>(w)->setValue(v.number);
        }
        break;
      case FieldKind::Choice: qobject_cast<QComboBox*>(w)->setCurrentIndex(static_cast<int>(v.number)); break;
      case FieldKind::Flag: qobject_cast<QCheckBox*>(w)->setChecked(v.number != 0.0); break;
      case FieldKind::Path: qobject_cast<QLineEdit*>(w)->setText(QString::fromStdString(v.text)); break;
    }
  }
}

void EffectDialog::setPreviewSource(const std::string& engineFile, const std::string& source, uint32_t startFrame,
                                    uint32_t endFrame) {
  engineFile_ = engineFile;
  source_ = source;
  startFrame_ = startFrame;
  endFrame_ = endFrame;
}

// A success code shows nothing. Any other code is written to the status line and also shown as an
// error message.
void EffectDialog::report(int32_t code) {
  if (code == ARL_FX_OK) return;
  status_->setText(QString::fromStdString(MessageString(MessageFor(code))));
  ShowErrorMessage(MessageFor(code));
}

// clear() would drop the typed text, so it is saved first and restored after the names are
// reloaded. A failure here goes to the status line only, without a message box.
void EffectDialog::refreshPresetNames() {
  QStringList names;
  const int32_t rc = presets_.Names(names);
  const QString current = presetBox_->currentText();
  presetBox_->clear();
  presetBox_->addItems(names);
  presetBox_->setCurrentText(current);
  if (rc != ARL_FX_OK) status_->setText(QString::fromStdString(MessageString(MessageFor(rc))));
}

int32_t EffectDialog::savePreset(const QString& name) {
  const int32_t rc = presets_.Save(name, values());
  report(rc);
  if (rc == ARL_FX_OK) {
    refreshPresetNames();
    // Selects the saved name with surrounding spaces removed.
    presetBox_->setCurrentText(name.trimmed());
  }
  return rc;
}

int32_t EffectDialog::loadPreset(const QString& name) {
  Values loaded;
  const int32_t rc = presets_.Load(name, loaded);
  report(rc);
  // The editors are only changed when the preset loaded.
  if (rc == ARL_FX_OK) setValues(loaded);
  return rc;
}

int32_t EffectDialog::deletePreset(const QString& name) {
  const int32_t rc = presets_.Remove(name);
  report(rc);
  // The list is reloaded even after a failed delete, so it matches the store either way.
  refreshPresetNames();
  return rc;
}

// Stops any running preview, then fills a zeroed block of spec_.blockSize bytes from the current
// editor values. It renders to the library's temporary file and plays that file. Each step runs
// only if the ones before succeeded, and report() shows the first failure.
int32_t EffectDialog::preview() {
  StopPreview();
  PreviewRequest request;
  request.engineFile = engineFile_;
  request.source = source_;
  request.startFrame = startFrame_;
  request.endFrame = endFrame_;
  request.params.assign(spec_.blockSize, 0);
  WriteBlock(spec_, values(), request.params.data());
  const QString path = PreviewFile();
  int32_t rc = path.isEmpty() ? ARL_FX_PREVIEW : ARL_FX_OK;
  const std::string file = path.toStdString();
  if (rc == ARL_FX_OK) rc = RenderPreview(request, file);
  if (rc == ARL_FX_OK) rc = PlayPreview(file);
  report(rc);
  if (rc == ARL_FX_OK) status_->setText(tr("Playing the first seconds of the selection."));
  return rc;
}

// Each out buffer must hold ARL_FX_TEXT_SIZE bytes. strncpy leaves a text that is too long
// unterminated, so the last byte is always set to '\0'.
int32_t FillEffectInfo(const EffectLayout& layout, char* name, char* second, char* third, char* engine,
                       uint32_t* size) {
  if (name == nullptr || second == nullptr || third == nullptr || engine == nullptr || size == nullptr)
    return ARL_FX_INVALID_PARAM;
  auto put = [](char* out, const char* text) {
    std::strncpy(out, text, ARL_FX_TEXT_SIZE - 1);
    out[ARL_FX_TEXT_SIZE - 1] = '\0';
  };
  put(name, layout.name);
  put(second, layout.description);
  put(third, layout.maker);
  put(engine, layout.engine);
  *size = layout.blockSize;
  return ARL_FX_OK;
}

int32_t RunEffectDialog(const EffectLayout& layout, ArlWindowHandle parent, const char* engineLibrary,
                        const ArlWaveFormatEx& format, void* params) {
  if (params == nullptr) return ARL_FX_INVALID_PARAM;
  // Widgets need a QApplication; a bare QCoreApplication or no application at all returns
  // ARL_FX_DIALOG_FAILED.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return ARL_FX_DIALOG_FAILED;
  (void)format;
  try {
    // This library's copy of the prompt seam shows real dialogs unless a host was installed.
    static QtPromptHost qtHost;
    // Installs the Qt host, then puts back any host that was already present, so the Qt host only
    // takes effect when none was installed.
    if (PromptHost* previous = SetPromptHost(&qtHost); previous != nullptr) SetPromptHost(previous);

    auto* window = static_cast<QWidget*>(parent);
    // The dialog starts from the values decoded out of the caller's parameter block.
    EffectDialog dialog(layout, ReadBlock(layout, params), window);
    // The editor names the file and selection on its window for Preview.
    if (window != nullptr) {
      // Only a bare file name from the program folder is ever loaded.
      const bool bare = engineLibrary != nullptr && *engineLibrary != '\0' && std::strchr(engineLibrary, '/') == nullptr;
      // The engine file always comes from this library's folder. It is the given name when that is
      // non-empty and has no '/', and the layout's engine name otherwise.
      const std::string engine = OwnFolder() + (bare ? engineLibrary : layout.engine);
      dialog.setPreviewSource(engine, window->property("arlEffectSource").toString().toStdString(),
                              window->property("arlEffectSelectionStart").toUInt(),
                              window->property("arlEffectSelectionEnd").toUInt());
    }
    // Cancel returns without touching the parameter block.
    if (dialog.exec() != QDialog::Accepted) return ARL_FX_CANCELLED;
    WriteBlock(layout, dialog.values(), params);
    return ARL_FX_OK;
  } catch (...) {
    return ARL_FX_EXC_DIALOG;
  }
}

}  // namespace arl::fx
