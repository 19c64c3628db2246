#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace sonavek::soak {

struct SoakContext;

// Answers every modal dialog the program shows, as a person would and at random: a message
// box by one of its buttons, a file dialog cancelled or given files. The exit prompt is always
// cancelled, since any other answer ends the program. While a script is set (a checkpoint's),
// the script answers instead.
class DialogAnswerer : public QObject {
    Q_OBJECT
public:
    explicit DialogAnswerer(SoakContext& soak);

    // script gets each modal dialog until it returns true; null goes back to random answers.
    void setScript(std::function<bool(QWidget*)> script) { script_ = std::move(script); }

    int messageBoxes() const { return messageBoxes_; }
    int fileDialogsCancelled() const { return cancelled_; }
    int fileDialogsGivenFiles() const { return givenFiles_; }

private:
    void look();
    void answer(QWidget* modal);
    void answerMessageBox(QMessageBox* box);
    void answerFileDialog(QFileDialog* dialog);

    SoakContext& soak_;
    QTimer timer_;
    std::function<bool(QWidget*)> script_;
    // The dialogs being answered. Answering runs nested event loops (xdotool, waiting for the
    // dialog to close), and the program may open another dialog inside one of them (a link's
    // failure, say): that one is answered from within, or the outer answer never returns.
    QList<QPointer<QWidget>> answering_;
    int messageBoxes_ = 0;
    int cancelled_ = 0;
    int givenFiles_ = 0;
};

} // namespace sonavek::soak
