#include "platform/qt/qt_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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

QString dialogResult(const QStringList& chosenFiles) {
    if (chosenFiles.size() == 1)
        return QDir::toNativeSeparators(chosenFiles.first());
    const QString directory = QFileInfo(chosenFiles.first()).absolutePath();
    QStringList pieces{QDir::toNativeSeparators(directory)};
    for (const QString& file : chosenFiles)
        pieces << QFileInfo(file).fileName();
    return pieces.join(QChar(u'\0'));
}

namespace {

// Where the dialog opens: the last file name points there (for a multiple choice its first
// piece is the directory).
void startAt(QFileDialog& dialog, const QString& fileName) {
    const QString first = fileName.section(QChar(u'\0'), 0, 0);
    if (first.isEmpty())
        return;
    const QFileInfo info(first);
    if (fileName.contains(QChar(u'\0')) || info.isDir()) {
        dialog.setDirectory(first);
    } else {
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
}

} // namespace

QtFileDialog::QtFileDialog(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}

FileDialogResult QtFileDialog::showOpen(CommonDialogSettings& settings) {
    return show(settings, false);
}

FileDialogResult QtFileDialog::showSave(CommonDialogSettings& settings) {
    return show(settings, true);
}

FileDialogResult QtFileDialog::show(CommonDialogSettings& settings, bool save) {
    QFileDialog dialog(owner_ ? owner_() : nullptr, settings.title);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (settings.flags & FileDialogFlag::AllowMultiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (settings.flags & FileDialogFlag::FileMustExist)
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile); // a name that does not exist is returned too
    if (!(settings.flags & FileDialogFlag::OverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);

    const QStringList filters = qtNameFilters(settings.filter);
    dialog.setNameFilters(filters);
    if (settings.filterIndex >= 1 && settings.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[settings.filterIndex - 1]);
    startAt(dialog, settings.fileName);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        if (settings.cancelError)
            return {FileDialogOutcome::Cancelled, {}};
        return {FileDialogOutcome::Chosen, {}};
    }
    const QString result = dialogResult(dialog.selectedFiles());
    if (settings.maxFileSize > 0 && result.size() > settings.maxFileSize)
        return {FileDialogOutcome::ResultTooLong, {}};
    settings.fileName = result;
    return {FileDialogOutcome::Chosen, {}};
}

} // namespace sonavek
