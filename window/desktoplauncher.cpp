/*
 * Turns an outbound command line into a web address and hands it to an opener, which is the
 * desktop's own unless the caller supplies one. browserAddress checks the command and returns the
 * URL, or nothing if the command fails a check. launch and openFile both go to showFailure when
 * the address is refused or the opener returns false. Only one failure dialog exists at a time:
 * m_dialog is a QPointer that reads null again once the dialog closes and deletes itself.
 */
#include "desktoplauncher.h"

#include "qtform.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelmora {

namespace {

// Each QChar is one UTF-16 unit, so the check rejects space, control characters, DEL and every
// non-ASCII unit, including both halves of a surrogate pair. An empty view passes, which is why
// the caller tests for emptiness first.
bool isPrintableAsciiWithoutSpace(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    }
    return true;
}

// The conversion goes by the view's length, so the text need not end in a null.
QString qt(std::u16string_view text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

const QString kCommandPrefix = qt(outbound::kCommandPrefix);

} // namespace

std::optional<QUrl> browserAddress(const QString& commandLine) {
    if (!commandLine.startsWith(kCommandPrefix))
        return std::nullopt;
    const QStringView address = QStringView(commandLine).mid(kCommandPrefix.size());
    // Only ASCII without blanks: one argument, nothing a shell or an opener could split,
    // no invisible or look-alike characters. Other addresses must come percent-encoded.
    if (address.isEmpty() || !isPrintableAsciiWithoutSpace(address))
        return std::nullopt;
    // StrictMode makes QUrl reject bad characters and malformed percent-encoding instead of
    // repairing them, and isValid then turns false.
    QUrl url(address.toString(), QUrl::StrictMode);
    // An address like mailto: is absolute but has no host, so it is refused here before the scheme
    // is checked.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return std::nullopt;
    return url;
}

DesktopLauncher::DesktopLauncher(QWidget* messageParent, Opener opener)
    : m_messageParent(messageParent), m_opener(std::move(opener)) {
    // An empty std::function, which is the default, falls back to QDesktopServices::openUrl, whose
    // bool says whether the desktop took the request.
    if (!m_opener)
        m_opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

DesktopLauncher::~DesktopLauncher() {
    // A dialog with a parent goes with it; one without would outlive us unowned.
    if (m_dialog && !m_dialog->parent())
        delete m_dialog.data();
}

// An unparsed command and a refused open both show a failure, with the address that
// outbound::addressOf takes from the raw command line.
void DesktopLauncher::launch(std::u16string_view commandLine, int /*windowStyle*/) {
    const std::optional<QUrl> url = browserAddress(qt(commandLine));
    if (url && m_opener(*url))
        return;
    showFailure(qt(outbound::addressOf(commandLine)));
}

void DesktopLauncher::openFile(const QString& path) {
    const QUrl url = QUrl::fromLocalFile(path);
    // The failure shows the file: URL fully encoded, so the copied text is a single
    // percent-encoded address.
    if (!m_opener(url))
        showFailure(url.toString(QUrl::FullyEncoded));
}

void DesktopLauncher::showFailure(const QString& address) {
    // When the dialog closes, WA_DeleteOnClose deletes it and the QPointer becomes null, so the
    // next failure builds a fresh dialog. While it is open, later failures only replace its text.
    if (!m_dialog) {
        auto* dialog = new QDialog(m_messageParent);
        dialog->setObjectName(QStringLiteral("launchFailure"));
        dialog->setWindowTitle(qtform::qt(form::kWindowTitle));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setModal(false);
        dialog->setFont(qtform::font(form::Font::D)); // the bundled Song face, as elsewhere
        auto* text = new QLabel(qt(outbound::kLaunchFailureText));
        text->setTextFormat(Qt::PlainText);
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("address"));
        box->setReadOnly(true);
        box->setMinimumWidth(320);
        text->setBuddy(box);
        auto* close = new QPushButton(qt(outbound::kLaunchFailureClose));
        QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(text);
        layout->addWidget(box);
        layout->addLayout(buttons);
        m_dialog = dialog;
    }
    // The box is found by the object name set when it was built, so the two names must change
    // together.
    auto* box = m_dialog->findChild<QLineEdit*>(QStringLiteral("address"));
    box->setText(address);
    // Putting the caret at 0 before selecting keeps the start of a long address in view, with all
    // of it selected for copying.
    box->setCursorPosition(0);
    box->selectAll();
    box->setFocus();
    // Showing, raising and activating also brings back an already open dialog that has gone behind
    // other windows.
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

} // namespace pelmora
