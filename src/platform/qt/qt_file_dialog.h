#pragma once

#include "services/file_dialog.h"

#include <QStringList>
#include <functional>

class QWidget;

namespace sonavek {

// Turns a "Description|pattern; pattern|..." filter into Qt's "Description (pattern pattern)".
QStringList qtNameFilters(const QString& filter);

// The shared Open/Save file dialog on Qt Widgets, honouring the settings the logic gives.
class QtFileDialog : public FileDialog {
public:
    explicit QtFileDialog(std::function<QWidget*()> owner = {});
    FileDialogResult showOpen(const CommonDialogSettings& settings) override;
    FileDialogResult showSave(const CommonDialogSettings& settings) override;

private:
    FileDialogResult show(const CommonDialogSettings& settings, bool save);

    std::function<QWidget*()> owner_;
};

} // namespace sonavek
