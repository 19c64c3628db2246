#include "platform/qt/qt_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <map>

namespace sonavek {

QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

namespace {

// Where the dialog opens: in the folder of the files last chosen, with the one file chosen
// then selected again.
void startAt(QFileDialog& dialog, const QStringList& fileNames) {
    if (fileNames.isEmpty() || fileNames.first().isEmpty())
        return;
    const QFileInfo first(fileNames.first());
    if (first.isDir()) {
        dialog.setDirectory(first.absoluteFilePath());
        return;
    }
    dialog.setDirectory(first.absolutePath());
    if (fileNames.size() == 1)
        dialog.selectFile(first.fileName());
}

// Qt's file dialog keeps its last folder and history in the settings Qt's widgets share among
// all the user's programs, and its next use, in the next run too, opens there. Where
// RunOnlySettings cannot move those settings into the run's own folder (on Windows they live in
// the registry), they are put back as the dialog found them once it is gone.
class QtDialogSettingsKept {
public:
    QtDialogSettingsKept() : settings_(QSettings::UserScope, QStringLiteral("QtProject")) {
        settings_.beginGroup(QStringLiteral("FileDialog"));
        for (const QString& key : settings_.allKeys())
            found_[key] = settings_.value(key);
    }
    ~QtDialogSettingsKept() {
        settings_.remove(QString()); // the whole group
        for (const auto& [key, value] : found_)
            settings_.setValue(key, value);
    }
    QtDialogSettingsKept(const QtDialogSettingsKept&) = delete;
    QtDialogSettingsKept& operator=(const QtDialogSettingsKept&) = delete;

private:
    QSettings settings_;
    std::map<QString, QVariant> found_;
};

} // namespace

QtFileDialog::QtFileDialog(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}

FileDialogResult QtFileDialog::showOpen(const CommonDialogSettings& settings) {
    return show(settings, false);
}

FileDialogResult QtFileDialog::showSave(const CommonDialogSettings& settings) {
    return show(settings, true);
}

FileDialogResult QtFileDialog::show(const CommonDialogSettings& settings, bool save) {
    const QtDialogSettingsKept kept; // outlives the dialog, which writes them as it goes
    QFileDialog dialog(owner_ ? owner_() : nullptr, settings.title);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (settings.multiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (settings.mustExist)
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile); // a name that does not exist is returned too
    dialog.setOption(QFileDialog::DontConfirmOverwrite);

    const QStringList filters = qtNameFilters(settings.filter);
    dialog.setNameFilters(filters);
    if (settings.filterIndex >= 1 && settings.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[settings.filterIndex - 1]);
    startAt(dialog, settings.fileNames);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {FileDialogOutcome::Cancelled, {}, {}};
    QStringList paths;
    for (const QString& file : dialog.selectedFiles())
        paths << QDir::toNativeSeparators(file);
    return {FileDialogOutcome::Chosen, paths, {}};
}

} // namespace sonavek
