#pragma once

#include "services/file_dialog.h"

#include <QStringList>
#include <functional>

class QWidget;

namespace sonavek {

// Turns a "Description|pattern; pattern|..." filter into Qt's "Description (pattern pattern)".
QStringList qtNameFilters(const QString& filter);

// Composes the dialog's result: a single file is its full path; several files are their
// directory followed by each name, separated by NULs.
QString dialogResult(const QStringList& chosenFiles);

// The shared Open/Save file dialog on Qt Widgets, honouring the settings the logic gives.
class QtFileDialog : public FileDialog {
public:
    explicit QtFileDialog(std::function<QWidget*()> owner = {});
    FileDialogResult showOpen(CommonDialogSettings& settings) override;
    FileDialogResult showSave(CommonDialogSettings& settings) override;

private:
    FileDialogResult show(CommonDialogSettings& settings, bool save);

    std::function<QWidget*()> owner_;
};

} // namespace sonavek
