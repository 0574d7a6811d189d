// The main window through its real widgets: what it shows at start, what typing, picking,
// pasting and an assistive technology do to the sheet, the reset, the tab order, and the
// form's geometry and fonts. Expected values are the form's own numbers, not read back
// from the window's table.
#include "window/accessible.h"
#include "window/fonts.h"
#include "window/frame.h"
#include "window/mainwindow.h"
#ifndef Q_MOC_RUN // moc cannot read the Chinese names in the sheet's headers
#include "form/fragment.h"
#include "pelmora/pageaddress.h"
#include "present/compose.h"
#include "present/schemetable.h"
#include "present/timeline.h"
#include "scoring/scoresheet.h"
#endif
#include "window/schemewindow.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

using namespace pelmora;

namespace {

// The ten text boxes, the eight filtered ones first.
const QStringList kTextBoxes{"ID",       "年龄",       "居住时长", "养老月数", "医疗月数",
                             "工伤月数", "生育险月数", "失业月数", "统一月数", "统一年数"};

// QString::toStdString yields UTF-8, so window texts can be compared with the core's std::string
// results and used to look fields up by name.
std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

// Each test gets a fresh sheet and window from init; cleanup destroys the window before the sheet
// it was built on.
class MainWindowTest : public QObject {
    Q_OBJECT
  public:
    // What the desktop was asked to open as a file (QDesktopServices' handler).
    Q_INVOKABLE void openFile(const QUrl& url) { m_openedFiles << url; }

  private slots:
    void init();
    void cleanup();

    void startingTexts_data();
    void startingTexts();
    void startingState();
    void typing_data();
    void typing();
    void keysThatTypeNothing_data();
    void keysThatTypeNothing();
    void typedNonAsciiCharacter();
    void inputMethodCommit_data();
    void inputMethodCommit();
    void caretStaysWhileTyping();
    void emptiedBoxIsRefilled();
    void oneWritePerKeystroke();
    void pickRunsEducationRule();
    void repickingShownItemNotifies();
    void checkBoxAddsEmployerBonus();
    void commandButtons();
    void reset();
    void tabOrder();
    void residenceJoinsTabOrderWhenEnabled();
    void editWithoutKeys();
    void accessibility();
    void announcements();
    void explanations();
    void pathWindow();
    void schemeTable();
    void guideFromTheMenu();
    void geometry_data();
    void geometry();
    void fonts_data();
    void fonts();
    void colours();
    void captionsFit();
    void pasteNonNumbers_data();
    void pasteNonNumbers();
    void sheetOutlivesWindow();

  private:
    // A missing name aborts the whole run with qFatal rather than failing one test, since every
    // caller would otherwise go on with a null pointer.
    template <class T> T* control(const QString& name) const {
        T* widget = m_window->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    QString text(Field field) const { return QString::fromStdString(m_sheet->text(field)); }
    // Every field's widget shows what the sheet holds (the rules' results are the core's
    // tests; here only that the window keeps up with them).
    void showsSheet() const;
    void showActive();
    void replaceText(QLineEdit* edit, const QString& keys);

    // Declared before the window, so that on destruction the window goes first, as cleanup also
    // does explicitly.
    std::unique_ptr<ScoreSheet> m_sheet;
    std::unique_ptr<MainWindow> m_window;
    // Collects the URLs passed to openFile while it is the file handler in guideFromTheMenu.
    QList<QUrl> m_openedFiles;
};

void MainWindowTest::init() {
    // The sheet gets a function that always answers 2024. commandButtons relies on it: an ID born
    // in 1990 yields age 34.
    m_sheet = std::make_unique<ScoreSheet>([] { return 2024; });
    m_window = std::make_unique<MainWindow>(*m_sheet);
}

void MainWindowTest::cleanup() {
    // The window first, so that its observer leaves the sheet while the sheet still exists.
    m_window.reset();
    m_sheet.reset();
}

void MainWindowTest::showsSheet() const {
    // Walks every field by index and finds the widget carrying the field's name, so a field
    // without a like-named control aborts through control().
    for (int i = 0; i < kFieldCount; ++i) {
        const Field field = Field(i);
        // Built from data and size together, so no terminating null is relied on.
        const QString name =
            QString::fromUtf8(fieldName(field).data(), qsizetype(fieldName(field).size()));
        QWidget* widget = control<QWidget>(name);
        QString shown;
        // Each widget kind shows its value its own way. The check box is compared by state and
        // skipped in the text comparison below.
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            shown = edit->text();
        else if (auto* list = qobject_cast<QComboBox*>(widget))
            shown = list->currentText();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            shown = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            shown = button->text();
        else if (auto* box = qobject_cast<QCheckBox*>(widget))
            QCOMPARE(box->isChecked(), m_sheet->isChecked());
        if (!qobject_cast<QCheckBox*>(widget))
            QCOMPARE(shown, text(field));
    }
}

void MainWindowTest::showActive() {
    // Keyboard and focus checks that follow need the window active; qWaitForWindowActive waits for
    // that.
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Selects everything by keyboard, then types: the first typed character replaces the text.
void MainWindowTest::replaceText(QLineEdit* edit, const QString& keys) {
    edit->setFocus();
    // Ctrl+A selects all, so the first character typed replaces the text. In a filtered box,
    // refused characters are simply dropped: "4X2" in 年龄 leaves "42".
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, keys);
}

void MainWindowTest::startingTexts_data() {
    // The form's starting values: 年龄 18 with a score of 5, ID empty, every other text box and
    // every other score 0.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("年龄") << "年龄"
                          << "18";
    QTest::newRow("ID") << "ID"
                        << "";
    // mid(2) skips ID and 年龄, leaving the other eight text boxes, all of which start at 0.
    for (const QString& box : kTextBoxes.mid(2))
        QTest::newRow(qPrintable(box)) << box << "0";
    for (const char* score :
         {"学历得分", "房产得分", "生育得分", "个人得分", "养老得分", "医疗得分", "工伤得分",
          "生育险得分", "失业得分", "社保得分", "合计得分"})
        QTest::newRow(score) << score << "0";
    QTest::newRow("年龄得分") << "年龄得分"
                              << "5";
    QTest::newRow("性别") << "性别"
                          << "";
    QTest::newRow("出生日期") << "出生日期"
                              << "";
    QTest::newRow("评分结果") << "评分结果"
                              << "综合计算中…";
    QTest::newRow("Label1") << "Label1"
                            << "学历";
    QTest::newRow("Label27") << "Label27"
                             << "入深户QQ:";
    QTest::newRow("统一月") << "统一月"
                            << "统一（月）";
    QTest::newRow("ver") << "ver"
                         << "Pelmora 0.1.3";
    QTest::newRow("Label23") << "Label23"
                             << "需连续在同一家公司交满一年的五险";
}

void MainWindowTest::startingTexts() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QWidget* widget = control<QWidget>(name);
    QString shown;
    // Line edits, labels and any button kind expose text(). Any other widget leaves shown empty,
    // which fails unless expected is empty too.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        shown = edit->text();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        shown = button->text();
    QCOMPARE(shown, expected);
}

void MainWindowTest::startingState() {
    // Fixed size: no minimize or maximize button, and the minimum size equals the maximum size.
    QCOMPARE(m_window->objectName(), "Pelmora");
    QCOMPARE(m_window->windowTitle(), "Pelmora");
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());

    // Seventy named controls, none of them a stray.
    int named = 0;
    // Qt's own children carry names starting with qt_ and are not counted. The exact count of 70
    // catches both a missing and an extra named control.
    for (QWidget* child : m_window->findChildren<QWidget*>()) {
        if (!child->objectName().isEmpty() && !child->objectName().startsWith("qt_"))
            ++named;
    }
    QCOMPARE(named, 70);

    const QStringList lists{"选择学历", "房产状况", "生育状况"};
    const QList<int> counts{7, 4, 3};
    // Each list starts with no pick (index -1, empty text) and cannot be edited. The counts 7, 4
    // and 3 agree with the item indices checked below; for example, item 6 is the last of seven.
    for (int i = 0; i < lists.size(); ++i) {
        auto* list = control<QComboBox>(lists[i]);
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(list->currentText(), "");
        QCOMPARE(list->count(), counts[i]);
        QVERIFY(!list->isEditable());
    }
    QCOMPARE(control<QComboBox>("选择学历")->itemText(6), "非全日制本科");
    QCOMPARE(control<QComboBox>("房产状况")->itemText(0), "无房产");
    QCOMPARE(control<QComboBox>("生育状况")->itemText(2), "政策外生育");

    // The residence box stays disabled until the housing list is set to the item that enables it;
    // typing and pasteNonNumbers set it first.
    QVERIFY(!control<QLineEdit>("居住时长")->isEnabled());
    for (const QString& box : kTextBoxes) {
        if (box != "居住时长")
            QVERIFY2(control<QLineEdit>(box)->isEnabled(), qPrintable(box));
    }
    QVERIFY(!control<QCheckBox>("公司申办")->isChecked());
    QVERIFY(control<QLabel>("Label23")->wordWrap());
    // The pictures at their natural size (the banner is a pixel wider than its box).
    QCOMPARE(control<QLabel>("logo")->pixmap().size(), QSize(354, 78));
    QCOMPARE(control<QLabel>("Picture1")->pixmap().size(), QSize(129, 129));
    QCOMPARE(control<Frame>("Frame1")->title(), "试算结果");
    QCOMPARE(control<Frame>("Frame2")->title(), "");

    showActive();
    // First focus lands on the education list, which also starts and ends the tab order.
    QCOMPARE(QApplication::focusWidget(), control<QWidget>("选择学历"));
    // The icon follows the first paint: the .ico's sizes and the PNG sizes.
    QTRY_VERIFY(m_window->windowIcon().availableSizes().contains(QSize(256, 256)));
    QVERIFY(m_window->windowIcon().availableSizes().contains(QSize(24, 24)));
}

void MainWindowTest::typing_data() {
    // Each row types its keys after Ctrl+A, and \b in keyClicks is a backspace. Digit boxes keep
    // only digits, ID also takes capital X, and the two unify boxes take any character.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("age: digits only") << "年龄"
                                      << "1a2-.3"
                                      << "123";
    QTest::newRow("age: X refused") << "年龄"
                                    << "4X2"
                                    << "42";
    QTest::newRow("age: space refused") << "年龄"
                                        << "3 5"
                                        << "35";
    QTest::newRow("age: backspace") << "年龄"
                                    << "456\b"
                                    << "45";
    QTest::newRow("ID: X taken") << "ID"
                                 << "12X"
                                 << "12X";
    QTest::newRow("ID: x refused") << "ID"
                                   << "12x"
                                   << "12";
    QTest::newRow("ID: backspace") << "ID"
                                   << "123\b\b"
                                   << "1";
    QTest::newRow("months: letters refused") << "养老月数"
                                             << "2e4"
                                             << "24";
    QTest::newRow("months: backspace") << "失业月数"
                                       << "36\b"
                                       << "3";
    // This row works only because typing() first sets 居住证, which enables 居住时长.
    QTest::newRow("residence: sign refused") << "居住时长"
                                             << "-7"
                                             << "7";
    QTest::newRow("unify: takes everything") << "统一月数"
                                             << "1a-."
                                             << "1a-.";
    QTest::newRow("unify years: takes x") << "统一年数"
                                          << "x2"
                                          << "x2";
}

void MainWindowTest::typing() {
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    // Written to the sheet rather than picked, and only the residence row needs it; the other rows
    // ignore it.
    m_sheet->setText(Field::房产状况, "居住证"); // enables 居住时长
    auto* edit = control<QLineEdit>(box);
    replaceText(edit, keys);
    QCOMPARE(edit->text(), expected);
    // Looking up the field by the box's name proves that each accepted keystroke reached the sheet
    // as well as the widget.
    QCOMPARE(text(*fieldByName(utf8(box))), expected);
}

void MainWindowTest::keysThatTypeNothing_data() {
    // Keys reach a filtered box unjudged when they type no character, as do the editing
    // shortcuts.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("expected");
    // Every row starts from "123". Home then Delete removes the 1, leaving "23". End, Left and
    // Backspace remove the 2, leaving "13".
    QTest::newRow("home, delete") << "年龄" << QList<QKeyCombination>{Qt::Key_Home, Qt::Key_Delete}
                                  << "23";
    QTest::newRow("left, backspace")
        << "ID" << QList<QKeyCombination>{Qt::Key_End, Qt::Key_Left, Qt::Key_Backspace} << "13";
    QTest::newRow("undo") << "养老月数" << QList<QKeyCombination>{Qt::Key_Z | Qt::ControlModifier}
                          << "0";
    // Cutting everything empties the box, which is refilled with "0". Copy, End and paste appends
    // a second "123".
    QTest::newRow("cut all, then refill")
        << "医疗月数"
        << QList<QKeyCombination>{Qt::Key_A | Qt::ControlModifier, Qt::Key_X | Qt::ControlModifier}
        << "0";
    QTest::newRow("copy, end, paste")
        << "失业月数"
        << QList<QKeyCombination>{Qt::Key_A | Qt::ControlModifier, Qt::Key_C | Qt::ControlModifier,
                                  Qt::Key_End, Qt::Key_V | Qt::ControlModifier}
        << "123123";
}

void MainWindowTest::keysThatTypeNothing() {
    QFETCH(QString, box);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, expected);
    auto* edit = control<QLineEdit>(box);
    replaceText(edit, "12");
    // Typed separately after replaceText, the "3" lands at the end, so every row starts from
    // "123".
    QTest::keyClicks(edit, "3");
    // keyClick takes the key and the modifiers apart, so each QKeyCombination is split.
    for (QKeyCombination key : keys)
        QTest::keyClick(edit, key.key(), key.keyboardModifiers());
    QCOMPARE(edit->text(), expected);
    QCOMPARE(text(*fieldByName(utf8(box))), expected);
}

void MainWindowTest::typedNonAsciiCharacter() {
    // A Chinese character typed as a key press (as a keyboard mapping delivers it).
    for (const QString& box : {QStringLiteral("年龄"), QStringLiteral("ID")}) {
        auto* edit = control<QLineEdit>(box);
        const QString before = edit->text();
        // Key_unknown with the text 岁 stands for a keyboard mapping that delivers a non-ASCII
        // character. Digit and ID boxes drop it and keep their text.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("岁"),
                            Qt::NoModifier);
        QCOMPARE(edit->text(), before);
    }
    auto* unify = control<QLineEdit>("统一年数");
    // The unify box takes the character, which lands after its starting 0 and gives "0年".
    QTest::sendKeyEvent(QTest::Click, unify, Qt::Key_unknown, QStringLiteral("年"), Qt::NoModifier);
    QCOMPARE(unify->text(), "0年");
}

void MainWindowTest::inputMethodCommit_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("expected");
    // A commit is all or nothing in a filtered box: "5岁" is dropped whole rather than keeping its
    // 5, and a full-width digit does not count as a digit. A plain "5" appended to 18 gives 185.
    QTest::newRow("age: Chinese discarded") << "年龄"
                                            << "十八"
                                            << "18";
    QTest::newRow("age: mixed discarded") << "年龄"
                                          << "5岁"
                                          << "18";
    QTest::newRow("age: full-width digit discarded") << "年龄"
                                                     << "５"
                                                     << "18";
    QTest::newRow("age: digits taken") << "年龄"
                                       << "5"
                                       << "185";
    QTest::newRow("ID: Chinese discarded") << "ID"
                                           << "号"
                                           << "";
    QTest::newRow("months: Chinese discarded") << "医疗月数"
                                               << "月"
                                               << "0";
    QTest::newRow("unify: Chinese taken") << "统一月数"
                                          << "月"
                                          << "0月";
}

void MainWindowTest::inputMethodCommit() {
    QFETCH(QString, box);
    QFETCH(QString, commit);
    QFETCH(QString, expected);
    auto* edit = control<QLineEdit>(box);
    edit->setFocus();
    // end(false) puts the caret after the existing text without selecting it, so an accepted
    // commit appends.
    edit->end(false);
    // A composition first, as an input method shows it, then its commit.
    QInputMethodEvent preedit(QStringLiteral("shi"), {});
    QApplication::sendEvent(edit, &preedit);
    QInputMethodEvent done;
    done.setCommitString(commit);
    QApplication::sendEvent(edit, &done);
    QCOMPARE(edit->text(), expected);
    QCOMPARE(text(*fieldByName(utf8(box))), expected);
    // The input method's view of the surrounding text must agree with the box, so nothing of the
    // composition lingers there.
    QVERIFY(edit->inputMethodQuery(Qt::ImSurroundingText).toString() == expected);
}

void MainWindowTest::caretStaysWhileTyping() {
    auto* edit = control<QLineEdit>("养老月数");
    replaceText(edit, "125");
    // The caret sits after the 1. Typing 0 there gives "1025", and the caret must stay at 2, right
    // after the new digit, rather than jump to the end when the sheet writes the text.
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, "0");
    QCOMPARE(edit->text(), "1025");
    QCOMPARE(edit->cursorPosition(), 2);
    // A selection survives a write of the same text by a rule.
    edit->setSelection(1, 2);
    // A sheet write of the text already shown must leave the widget untouched, so the selection
    // "02" at 1..2 survives.
    m_sheet->setText(Field::养老月数, "1025");
    QCOMPARE(edit->selectedText(), "02");
}

void MainWindowTest::emptiedBoxIsRefilled() {
    // State: 年龄 holds "18". Action: select all and delete. Expected: the age rule refills
    // "18", shown at once, and the next key press types after it.
    auto* edit = control<QLineEdit>("年龄");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), "18");
    QCOMPARE(text(Field::年龄), "18");
    QTest::keyClicks(edit, "0");
    QCOMPARE(edit->text(), "180");

    // A months box holding "0" is backspaced to empty and must be refilled with "0" too.
    auto* months = control<QLineEdit>("工伤月数");
    months->setFocus();
    months->end(false);
    QTest::keyClick(months, Qt::Key_Backspace);
    QCOMPARE(months->text(), "0");
}

void MainWindowTest::oneWritePerKeystroke() {
    int writes = 0;
    // Counts sheet notifications for 统一月数 only; the comparison adds 0 or 1 per write.
    const auto id = m_sheet->subscribe([&](Field field) { writes += field == Field::统一月数; });
    // Two keystrokes mean two writes. An echo from widget to sheet and back would raise the count.
    QTest::keyClicks(control<QLineEdit>("统一月数"), "12");
    m_sheet->unsubscribe(id);
    QCOMPARE(writes, 2); // no echo of the sheet's update back into the sheet
}

void MainWindowTest::pickRunsEducationRule() {
    // State: age 42, nothing picked. Action: pick 全日制本科 by keyboard (Down four times).
    // Expected: 90 for education, the age deduction cancelled, total 90, verdict moved.
    replaceText(control<QLineEdit>("年龄"), "42");
    // At 42 the age score is negative; this is the deduction the education pick then cancels.
    QVERIFY(control<QLabel>("年龄得分")->text().toInt() < 0);
    auto* list = control<QComboBox>("选择学历");
    list->setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(text(Field::选择学历), "全日制本科");
    QCOMPARE(control<QLabel>("学历得分")->text(), "90");
    // showsSheet then checks every widget, total and verdict included, against what the rules
    // wrote.
    showsSheet();
}

void MainWindowTest::repickingShownItemNotifies() {
    auto* list = control<QComboBox>("生育状况");
    m_sheet->setText(Field::生育状况, "政策内生育");
    QCOMPARE(list->currentText(), "政策内生育");
    const QString score = control<QLabel>("生育得分")->text();
    m_sheet->setText(Field::生育得分, "777"); // a stale score the next pick must recompute
    QCOMPARE(control<QLabel>("生育得分")->text(), "777");

    // Action: open the list and pick the item already shown.
    showActive();
    // The popup is opened for real, because picking the shown item has to go through it. Return on
    // the view accepts the current item.
    list->showPopup();
    QTRY_VERIFY(list->view()->isVisible());
    QTest::keyClick(list->view(), Qt::Key_Return);
    QCOMPARE(list->currentText(), "政策内生育");
    // The score returns to its value before the stale write, which proves that picking the same
    // item still ran the rule.
    QCOMPARE(control<QLabel>("生育得分")->text(), score);
}

void MainWindowTest::checkBoxAddsEmployerBonus() {
    auto* box = control<QCheckBox>("公司申办");
    // A click sets the sheet's check state and adds 10 to the social score. Clearing it in the
    // sheet unchecks the box, and the score falls back to 0.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(m_sheet->isChecked());
    QCOMPARE(control<QLabel>("社保得分")->text(), "10");
    m_sheet->setChecked(false);
    QVERIFY(!box->isChecked());
    QCOMPARE(control<QLabel>("社保得分")->text(), "0");
}

void MainWindowTest::commandButtons() {
    replaceText(control<QLineEdit>("统一年数"), "2");
    QTest::mouseClick(control<QPushButton>("统一年"), Qt::LeftButton);
    // Two years spread as 24 months. mid(3, 5) is the five months boxes from 养老月数 to 失业月数, which
    // leaves out residence and both unify boxes.
    for (const QString& box : kTextBoxes.mid(3, 5))
        QCOMPARE(control<QLineEdit>(box)->text(), "24");

    replaceText(control<QLineEdit>("统一月数"), "6");
    QTest::mouseClick(control<QPushButton>("统一月"), Qt::LeftButton);
    // 统一月 then overwrites them with 6 months; 失业月数 is checked as a sample.
    QCOMPARE(control<QLineEdit>("失业月数")->text(), "6");

    // The expected date comes from this ID, and the age is 34: the fixed year 2024 minus 1990.
    replaceText(control<QLineEdit>("ID"), "440301199001011234");
    QTest::mouseClick(control<QPushButton>("身份证解读"), Qt::LeftButton);
    QCOMPARE(control<QLabel>("出生日期")->text(), "1990年01月01日");
    QCOMPARE(control<QLabel>("性别")->text(), "男");
    QCOMPARE(control<QLineEdit>("年龄")->text(), "34");
}

void MainWindowTest::reset() {
    // State: an interpreted ID, a pick in every list, a residence duration, months, unify
    // boxes and 公司申办 checked.
    replaceText(control<QLineEdit>("ID"), "440301199102023345");
    QTest::mouseClick(control<QPushButton>("身份证解读"), Qt::LeftButton);
    m_sheet->setText(Field::选择学历, "全日制本科有学位");
    m_sheet->setText(Field::生育状况, "政策内生育");
    m_sheet->setText(Field::房产状况, "居住证");
    auto* residence = control<QLineEdit>("居住时长");
    QVERIFY(residence->isEnabled());
    replaceText(residence, "400");
    replaceText(control<QLineEdit>("统一年数"), "3");
    QTest::mouseClick(control<QPushButton>("统一年"), Qt::LeftButton);
    replaceText(control<QLineEdit>("统一月数"), "7");
    QTest::mouseClick(control<QCheckBox>("公司申办"), Qt::LeftButton);
    // At least 10, because the check box alone adds 10 on top of whatever else scored.
    QVERIFY(control<QLabel>("社保得分")->text().toInt() >= 10);

    // Action
    QTest::mouseClick(control<QPushButton>("重置"), Qt::LeftButton);

    // Expected: the window shows the reset sheet (what the reset writes is the form
    // layer's test), the residence box greyed again, the ID labels as they were.
    QCOMPARE(control<QComboBox>("选择学历")->currentText(), "高中或以下学历");
    showsSheet();
    QVERIFY(!residence->isEnabled());
    QCOMPARE(control<QLabel>("出生日期")->text(), "1991年02月02日");
}

void MainWindowTest::tabOrder() {
    showActive();
    const QStringList expected{"选择学历", "工伤月数", "医疗月数", "养老月数", "生育险月数",
                               "失业月数", "统一月数", "统一月",   "统一年数", "统一年",
                               "年龄",     "生育状况", "房产状况", "ID",       "身份证解读",
                               "公司申办", "在线咨询", "重置",     "评分结果", "选择学历"};
    // Starts from the current focus and presses Tab nineteen times. Coming back to 选择学历 proves the
    // chain closes. 居住时长 is absent because it is disabled at start.
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void MainWindowTest::residenceJoinsTabOrderWhenEnabled() {
    showActive();
    // Once enabled by the housing pick, the residence box sits between 房产状况 and ID in the order.
    m_sheet->setText(Field::房产状况, "居住证");
    control<QComboBox>("房产状况")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), "居住时长");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), "ID");
}

void MainWindowTest::editWithoutKeys() {
    // As an assistive technology sets a text: through the accessible interface, no keys.
    auto* edit = control<QLineEdit>("养老月数");
    // The same interface a screen reader uses. Setting its Value edits the box without any key
    // event, and the 养老得分 rule must still run.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(accessible);
    accessible->setText(QAccessible::Value, QStringLiteral("24"));
    QCOMPARE(text(Field::养老月数), "24");
    QCOMPARE(control<QLabel>("养老得分")->text(), text(Field::养老得分));
    // 24 months gives a non-zero score, so a write that bypassed the rules would show up here.
    QVERIFY(control<QLabel>("养老得分")->text() != "0");

    // A program's setText reaches the sheet too, and the sheet's writes show at once.
    control<QLineEdit>("年龄")->setText("60");
    QCOMPARE(text(Field::年龄), "60");
    m_sheet->setText(Field::年龄, "30");
    QCOMPARE(control<QLineEdit>("年龄")->text(), "30");
    QCOMPARE(control<QLabel>("年龄得分")->text(), text(Field::年龄得分));
}

void MainWindowTest::accessibility() {
    for (const QString& box : kTextBoxes) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control<QWidget>(box));
        // Each text box's accessible name equals its object name.
        QCOMPARE(a->text(QAccessible::Name), box);
    }
    // Read out as "value, what it is".
    m_sheet->setText(Field::选择学历, "全日制本科");
    QAccessibleInterface* score =
        QAccessible::queryAccessibleInterface(control<QWidget>("学历得分"));
    // After 全日制本科 is picked, the score label's name is its value, 90, and its description says
    // what the value is.
    QCOMPARE(score->text(QAccessible::Name), "90");
    QCOMPARE(score->text(QAccessible::Description), "学历得分");
    for (const char* name : {"选择学历", "房产状况", "生育状况", "性别", "出生日期", "评分结果",
                             "合计得分", "社保得分", "失业得分", "年龄得分"}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control<QWidget>(name));
        QCOMPARE(a->text(QAccessible::Description), QString(name));
    }
    // (control, accessible name, description): what is empty stays empty, never a caption;
    // a frame has its own title; a unit or a note describes its input.
    const QList<std::tuple<QString, QString, QString>> texts{
        {"房产状况", "", "房产状况"},
        {"生育状况", "", "生育状况"},
        {"性别", "", "性别"},
        {"出生日期", "", "出生日期"},
        {"个人", "个人", ""},
        {"Frame1", "试算结果", ""},
        {"扫一扫", "关注公众号", ""},
        {"Frame2", "", ""},
        {"工伤月数", "工伤月数", "个月"},
        {"居住时长", "居住时长", "日"},
        {"公司申办", "通过公司申办", "需连续在同一家公司交满一年的五险"},
        {"logo", "Vastrel 标志：点击在浏览器中打开网站", ""},
        {"Picture1", "公众号二维码：点击打开大图", ""},
        {"Vastrel", "Vastrel", "网站链接：点击在浏览器中打开网站"}};
    for (const auto& [name, accessibleName, description] : texts) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control<QWidget>(name));
        QCOMPARE(a->text(QAccessible::Name), accessibleName);
        QCOMPARE(a->text(QAccessible::Description), description);
    }
    // Frame2 has no title, yet it still reports the grouping role, so its contents are presented
    // as one group.
    QCOMPARE(QAccessible::queryAccessibleInterface(control<QWidget>("Frame2"))->role(),
             QAccessible::Grouping);
    // Only a caption that tells its box apart labels it.
    const QList<std::pair<QString, QString>> buddies{{"Label20", "ID"}, {"Label13", "年龄"}};
    for (const auto& [label, input] : buddies)
        QCOMPARE(control<QLabel>(label)->buddy(), control<QWidget>(input));
    // These labels must have no buddy; a buddy would make the caption the name of an input.
    for (const char* label :
         {"Label1", "Label15", "Label14", "Label6", "Label3", "Label17", "Label22", "Label21"})
        QCOMPARE(control<QLabel>(label)->buddy(), nullptr);
}

void MainWindowTest::announcements() {
    // Found by object name and exposed with the Notification role, through which its messages
    // reach assistive technology.
    auto* announcer = m_window->findChild<Announcer*>("announcer");
    QVERIFY(announcer);
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->role(), QAccessible::Notification);
    QStringList heard;
    // Each message is recorded, and at the moment of the signal the announcer's accessible name
    // must already hold that message.
    connect(announcer, &Announcer::said, this, [&](const QString& message) {
        heard << message;
        QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name),
                 message);
    });
    showActive();
    auto click = [this](const char* name) {
        QTest::mouseClick(control<QWidget>(name), Qt::LeftButton);
    };
    auto down = [this] { QTest::keyClick(control<QWidget>("选择学历"), Qt::Key_Down); };
    // What the form composes reaches the announcer once per action (the wording is the
    // form layer's, tested there). Each step starts where the one before left off.
    const QList<std::pair<std::function<void()>, QStringList>> steps{
        {down, {"高中或以下学历，个人得分 5，合计得分 5，差一点，考证入户"}},
        {[this] { replaceText(control<QLineEdit>("年龄"), "42"); },
         {"年龄得分 0，个人得分 0，合计得分 0，需要补充一点分数…",
          "年龄得分 -6，个人得分 -6，合计得分 -6，需要补充一点分数…"}},
        {[&] { click("公司申办"); }, {"社保得分 10，合计得分 4，差一点，考证入户"}},
        {[&] { click("身份证解读"); }, {"号码有误，合计得分 4，差一点，考证入户"}},
        {[this] { replaceText(control<QLineEdit>("统一月数"), "3a"); }, {}},
        {[&] { click("重置"); }, {"输入已清空，合计得分 5，综合计算中…"}},
    };
    for (const auto& [action, said] : steps) {
        // Cleared before every action, so a message left over from the previous step cannot
        // satisfy this one.
        heard.clear();
        action();
        QCOMPARE(heard, said);
    }
}

// The window delivers the composed texts where they are asked for: a score's tooltip, F1 at
// the focused input (shown and said), and the assessment on the clipboard.
void MainWindowTest::explanations() {
    showActive();
    replaceText(control<QLineEdit>("年龄"), "42");
    auto* score = control<QLabel>("年龄得分");
    // A ToolTip help event at a point inside the label, as hovering sends it. The tooltip appears
    // later, hence QTRY_COMPARE.
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), score->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(score, &hover);
    QTRY_COMPARE(utf8(QToolTip::text()),
                 tooltipText(*m_sheet, Field::年龄得分, View::Desktop, today()));
    QVERIFY(QToolTip::text().contains("42"));

    auto* announcer = m_window->findChild<Announcer*>("announcer");
    // F1 in the age box shows the help as a tooltip and gives the same text to the announcer.
    QTest::keyClick(control<QLineEdit>("年龄"), Qt::Key_F1);
    QTRY_COMPARE(utf8(QToolTip::text()), helpText(*m_sheet, Field::年龄, View::Desktop, today()));
    QCOMPARE(utf8(announcer->message()), helpText(*m_sheet, Field::年龄, View::Desktop, today()));

    // Cleared first, so a stale clipboard cannot pass. Ctrl+Shift+C copies the assessment with the
    // situation link appended.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(control<QLineEdit>("年龄"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(utf8(QGuiApplication::clipboard()->text()),
             form::withSituationLink(assessmentText(*m_sheet, today()), *m_sheet, kPageAddress));
    QVERIFY(QGuiApplication::clipboard()->text().contains("年龄：42"));
    // The link carries the age as a parameter, so 42 follows the page address, and a newline ends
    // the text.
    QVERIFY(QGuiApplication::clipboard()->text().endsWith(QString::fromUtf8(kPageAddress.data()) +
                                                          "#v1&age=42\n"));

    // Beside the copy, the report: printed by Ctrl+P, or saved as a PDF.
    const QList<QAction*> commands = m_window->actions();
    // Six window actions in all. These lines check the first three by their texts and the print
    // command's Ctrl+P.
    QCOMPARE(commands.size(), 6);
    QCOMPARE(utf8(commands[0]->text()), form::kCopyAssessment);
    QCOMPARE(utf8(commands[1]->text()), form::kPrintReport);
    QCOMPARE(commands[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QCOMPARE(utf8(commands[2]->text()), form::kExportPdf);
}

// F2 and the menu's second command open 入户时间推算, which follows the sheet while open:
// the sentence, the chart's name and the table's rows are the path's, after each action.
void MainWindowTest::pathWindow() {
    showActive();
    const QList<QAction*> commands = m_window->actions();
    // The opener is found by its title rather than by its position.
    const auto opener = std::find_if(commands.begin(), commands.end(), [](QAction* a) {
        return a->text() == QString::fromUtf8(kPathTitle.data());
    });
    QVERIFY(opener != commands.end());
    QCOMPARE((*opener)->shortcut(), QKeySequence(Qt::Key_F2));

    QTest::keyClick(control<QLineEdit>("年龄"), Qt::Key_F2);
    auto* window = m_window->findChild<QWidget*>(QString::fromUtf8(kPathTitle.data()));
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QString::fromUtf8(kPathTitle.data()));
    auto* sentence = window->findChild<QLabel*>();
    auto* table = window->findChild<QTableWidget*>();
    // The window follows the sheet when its sentence, the focused widget's accessible name and the
    // table's row count all match a freshly computed path. Polled, because the window fills in
    // after it opens.
    auto follows = [&] {
        const Path later = path(*m_sheet, today());
        return utf8(sentence->text()) == pathSentence(later) && QApplication::focusWidget() &&
               utf8(QApplication::focusWidget()->accessibleName()) == pathSentence(later) &&
               table->rowCount() == int(pathTable(later).size());
    };
    QTRY_VERIFY(follows());

    // The main window is activated again so that keys reach it. Age 44 and a housing pick change
    // the path the open window must follow.
    showActive();
    replaceText(control<QLineEdit>("年龄"), "44");
    control<QComboBox>("房产状况")->setFocus();
    QTest::keyClick(control<QComboBox>("房产状况"), Qt::Key_Down);
    QTRY_COMPARE(utf8(sentence->text()), pathSentence(path(*m_sheet, today())));
    const std::vector<PathRow> rows = pathTable(path(*m_sheet, today()));
    QCOMPARE(table->rowCount(), int(rows.size()));
    // Row by row, the month, total and reason columns must equal the path table's strings.
    for (int i = 0; i < table->rowCount(); ++i) {
        const PathRow& row = rows[std::size_t(i)];
        QCOMPARE(utf8(table->item(i, 0)->text()), row.month);
        QCOMPARE(utf8(table->item(i, 1)->text()), row.total);
        QCOMPARE(utf8(table->item(i, 2)->text()), row.why);
    }

    // The plan, by keyboard: a change and a month picked, added, heard once as the plan's
    // sentence; the table gains the plan's totals; the same change in its month is refused
    // and said; re-dated; removed, heard as the path's sentence again.
    auto* heard = window->findChild<Announcer*>("planAnnouncer");
    QVERIFY(heard);
    // Finds a child by accessible name or by its text property. The null pointer argument only
    // fixes the widget type. Returns null when nothing matches.
    auto named = [&](auto* type, std::string_view name) {
        using Widget = std::remove_pointer_t<decltype(type)>;
        for (Widget* w : window->findChildren<Widget*>()) {
            if (utf8(w->accessibleName()) == name || utf8(w->property("text").toString()) == name)
                return w;
        }
        return static_cast<Widget*>(nullptr);
    };
    auto* change = named(static_cast<QComboBox*>(nullptr), kPlanChange);
    auto* month = named(static_cast<QComboBox*>(nullptr), kPlanMonth);
    auto* add = named(static_cast<QPushButton*>(nullptr), kPlanAdd);
    auto* redate = named(static_cast<QPushButton*>(nullptr), kPlanRedate);
    auto* remove = named(static_cast<QPushButton*>(nullptr), kPlanRemove);
    QVERIFY(change && month && add && redate && remove);
    // The month list starts at offset 0 and offers kPathMonths more, hence the count of
    // kPathMonths + 1.
    QCOMPARE(utf8(month->itemText(0)), planMonthText(today(), 0));
    QCOMPARE(month->count(), kPathMonths + 1);
    const PlanItem degree{0, Field::选择学历, "全日制本科有学位"};
    change->setFocus();
    // The change is set from its item text. The month is set by two Down presses, which gives
    // month 2 in the plan below.
    change->setCurrentIndex(change->findText(QString::fromUtf8(planItemText(degree).c_str())));
    month->setFocus();
    QTest::keyClick(month, Qt::Key_Down);
    QTest::keyClick(month, Qt::Key_Down);
    add->setFocus();
    auto press = [](QPushButton* button) {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    };
    auto planned = [&](const Plan& plan) {
        return planMessage(path(*m_sheet, today(), plan), path(*m_sheet, today()));
    };
    // Adding announces the plan against the path without it. The table gains a fourth column for
    // the planned totals.
    press(add);
    Plan plan{{2, Field::选择学历, "全日制本科有学位"}};
    QCOMPARE(utf8(heard->message()), planned(plan));
    QCOMPARE(table->columnCount(), 4);
    const std::vector<PathRow> planRows =
        pathTable(path(*m_sheet, today()), path(*m_sheet, today(), plan));
    QCOMPARE(table->rowCount(), int(planRows.size()));
    QCOMPARE(utf8(table->item(0, 2)->text()), planRows[0].planned);
    // Adding the same change in the same month again is refused, and the refusal text is what is
    // heard.
    press(add);
    const PlanItem again = plan[0];
    QVERIFY(!planRefusal(plan, again, today()).empty());
    QCOMPARE(utf8(heard->message()), planRefusal(plan, again, today()));
    month->setFocus();
    // One more Down gives month 3. Redating moves the item there, and the plan's message is heard
    // again.
    QTest::keyClick(month, Qt::Key_Down);
    press(redate);
    plan[0].month = 3;
    QCOMPARE(utf8(heard->message()), planned(plan));
    // Removal clears the plan. What is heard is a fixed prefix followed by the plain path
    // sentence, and the planned column goes, leaving three columns.
    press(remove);
    QCOMPARE(utf8(heard->message()), "计划已清空；" + pathSentence(path(*m_sheet, today())));
    QCOMPARE(table->columnCount(), 3);
}

// F3 and the menu's item after the copy open 评分标准: the scheme's cells under their
// headers, as a screen reader gets them, the user's rows marked as they change, and the
// window's copy keys put the table on the clipboard.
void MainWindowTest::schemeTable() {
    showActive();
    QStringList menu;
    for (QAction* action : m_window->actions())
        menu << action->text();
    QVERIFY(menu.indexOf("评分标准") > menu.indexOf("复制评分明细"));
    // indexOf gives -1 for a missing text, and any present index beats -1, so this check stops the
    // first one passing without the copy action.
    QVERIFY(menu.indexOf("复制评分明细") >= 0);

    QTest::keyClick(control<QLineEdit>("年龄"), Qt::Key_F3);
    auto* window = m_window->findChild<SchemeWindow*>("评分标准");
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), "评分标准");
    QTableView* table = window->table();
    QCOMPARE(table->model()->rowCount(), int(schemetable::rows().size()));

    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(table);
    QVERIFY(a11y && a11y->tableInterface());
    QCOMPARE(a11y->role(), QAccessible::Table);
    // Cell (1, 2) is a body cell. Its single column header is checked by name, as a screen reader
    // would announce it.
    QAccessibleInterface* cell = a11y->tableInterface()->cellAt(1, 2);
    QVERIFY(cell && cell->tableCellInterface());
    const QList<QAccessibleInterface*> header = cell->tableCellInterface()->columnHeaderCells();
    QCOMPARE(header.size(), 1);
    const QString headerName = header.front()->text(QAccessible::Name);
    // Qt hands out header cells it keeps nowhere: registered, they can be deleted.
    for (QAccessibleInterface* made : header)
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(made));
    QCOMPARE(headerName, "得分");
    QCOMPARE(utf8(cell->text(QAccessible::Name)), schemetable::rows()[1].cells[2]);

    // Reads column 3, where the marks are, row by row as UTF-8.
    auto marksShown = [&] {
        std::vector<std::string> shown;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            shown.push_back(utf8(table->model()->index(row, 3).data().toString()));
        return shown;
    };
    replaceText(control<QLineEdit>("年龄"), "42");
    // Polled, because the window refreshes through a queued call after the sheet's writes.
    QTRY_COMPARE(marksShown(), schemetable::marks(*m_sheet));
    const std::vector<std::string> shown = marksShown();
    // Exactly one row must start with the current-age mark for 42.
    QCOMPARE(std::count_if(shown.begin(), shown.end(),
                           [](const std::string& m) { return m.find("▶ 当前：42 岁") == 0; }),
             1);

    // Both shortcuts are pressed on the table itself, and each must put the sheet's plain text on
    // the clipboard.
    for (Qt::KeyboardModifiers keys :
         {Qt::ControlModifier | Qt::ShiftModifier, Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(table, Qt::Key_C, keys);
        QCOMPARE(utf8(QGuiApplication::clipboard()->text()), schemetable::plainText(*m_sheet));
    }
}

// The menu's last command, 使用说明, opens the guide installed with the program (beside
// bin, in share/pelmora/guide) in the desktop's browser.
void MainWindowTest::guideFromTheMenu() {
    const QList<QAction*> commands = m_window->actions();
    QCOMPARE(commands.last()->text(), "使用说明");
    // Routes file URLs to openFile while the action is triggered, so nothing really opens; the
    // handler is removed right after.
    QDesktopServices::setUrlHandler("file", this, "openFile");
    commands.last()->trigger();
    QDesktopServices::unsetUrlHandler("file");
    // The expected path is relative to the test binary's directory and cleaned, so the ../ is
    // resolved before the comparison.
    const QString guide =
        QCoreApplication::applicationDirPath() + "/../share/pelmora/guide/guide.html";
    QCOMPARE(m_openedFiles, QList<QUrl>{QUrl::fromLocalFile(QDir::cleanPath(guide))});
}

void MainWindowTest::geometry_data() {
    // Twips from the form, divided by 15.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("rect");
    // Each rect is relative to the named container; for example, the 选择学历 list sits at (72, 96) in
    // the window.
    QTest::newRow("logo") << "logo"
                          << "Pelmora" << QRect(0, 8, 353, 78);
    QTest::newRow("选择学历") << "选择学历"
                              << "Pelmora" << QRect(72, 96, 241, 20);
    QTest::newRow("社保") << "社保"
                          << "Pelmora" << QRect(8, 304, 345, 177);
    QTest::newRow("Vastrel") << "Vastrel"
                             << "Pelmora" << QRect(16, 672, 57, 17);
    QTest::newRow("年龄") << "年龄"
                          << "个人" << QRect(56, 88, 40, 18);
    QTest::newRow("房产状况") << "房产状况"
                              << "个人" << QRect(56, 120, 83, 20);
    QTest::newRow("公司申办") << "公司申办"
                              << "社保" << QRect(208, 88, 105, 17);
    QTest::newRow("Frame2") << "Frame2"
                            << "社保" << QRect(192, 88, 137, 57);
    QTest::newRow("Label23") << "Label23"
                             << "Frame2" << QRect(8, 24, 120, 28);
    QTest::newRow("评分结果") << "评分结果"
                              << "Frame1" << QRect(24, 56, 140, 17);
    QTest::newRow("扫一扫") << "扫一扫"
                            << "Frame1" << QRect(192, 16, 145, 153);
    QTest::newRow("Picture1") << "Picture1"
                              << "扫一扫" << QRect(8, 16, 129, 129);
}

void MainWindowTest::geometry() {
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, rect);
    // Every row also checks the window's fixed size of 359 by 685.
    QCOMPARE(m_window->size(), QSize(359, 685));
    QWidget* widget = control<QWidget>(name);
    QCOMPARE(widget->parentWidget()->objectName(), container);
    QCOMPARE(widget->geometry(), rect);
}

void MainWindowTest::fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("underline");
    // Point sizes by class: 14.25 large, 10.5 medium, 7.5 small and 9.0 default. Only the link is
    // underlined.
    QTest::newRow("L label") << "Label1" << 14.25 << false;
    QTest::newRow("L score") << "合计得分" << 14.25 << false;
    QTest::newRow("L frame") << "个人" << 14.25 << false;
    QTest::newRow("M check box") << "公司申办" << 10.5 << false;
    QTest::newRow("M contact") << "Label25" << 10.5 << false;
    QTest::newRow("S version") << "ver" << 7.5 << false;
    QTest::newRow("Su link") << "Vastrel" << 7.5 << true;
    QTest::newRow("D text box in an L frame") << "年龄" << 9.0 << false;
    QTest::newRow("D list") << "生育状况" << 9.0 << false;
    QTest::newRow("D button") << "重置" << 9.0 << false;
    QTest::newRow("D frame") << "扫一扫" << 9.0 << false;
    QTest::newRow("D note") << "Label23" << 9.0 << false;
}

void MainWindowTest::fonts() {
    QFETCH(QString, name);
    QFETCH(qreal, points);
    QFETCH(bool, underline);
    // The font asked for must be 宋体 at exactly this size, with normal weight and no italic.
    const QFont font = control<QWidget>(name)->font();
    QCOMPARE(font.family(), "宋体");
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.underline(), underline);
    QCOMPARE(font.italic(), false);
    QCOMPARE(font.weight(), QFont::Normal);
    // 宋体 resolves to the bundled Song-style face, which has the window's Chinese.
    QCOMPARE(QFontInfo(font).family(), "Pelmora Song");
    // inFontUcs4 checks that the resolved face really has a Chinese glyph, not just the right
    // name.
    QVERIFY(QFontMetrics(font).inFontUcs4(U'育'));
}

void MainWindowTest::colours() {
    // The scores, the ID results and two contact labels are red, and the plain captions are not.
    // The link's text colour must equal the palette's highlight colour.
    const QColor red(255, 0, 0);
    for (const char* name : {"学历得分", "年龄得分", "房产得分", "生育得分", "个人得分", "养老得分",
                             "医疗得分", "工伤得分", "生育险得分", "失业得分", "社保得分",
                             "合计得分", "性别", "出生日期", "Label25", "Label28"})
        QCOMPARE(control<QWidget>(name)->palette().color(QPalette::WindowText), red);
    for (const char* name : {"Label1", "Label12", "ver", "Label27"})
        QVERIFY(control<QWidget>(name)->palette().color(QPalette::WindowText) != red);
    auto* link = control<QWidget>("Vastrel");
    QCOMPARE(link->palette().color(QPalette::WindowText),
             link->palette().color(QPalette::Highlight));
}

// Every caption is drawn whole in its box, in the fonts the window really gets.
void MainWindowTest::captionsFit() {
    for (QLabel* label : m_window->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        const QRect box = label->contentsRect();
        const QFontMetrics metrics = label->fontMetrics();
        // Measured at the box's width with 10000 pixels of height to spare, wrapping only for
        // word-wrapped labels.
        const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, box.width(), 10000), flags, label->text());
        QVERIFY2(needed.width() <= box.width(), qPrintable(label->objectName()));
        // The ink of the glyphs fits as the label draws it, centred; the font's generous
        // line gap need not (a pixel of anti-aliasing either way is allowed).
        const int lines = needed.height() / metrics.lineSpacing();
        const QRect ink = metrics.tightBoundingRect(label->text());
        // The text is centred vertically, so the first baseline sits half the unused height down,
        // plus the ascent.
        const int firstBaseline =
            (box.height() - lines * metrics.lineSpacing()) / 2 + metrics.ascent();
        const int inkTop = firstBaseline + ink.top();
        const int inkBottom = firstBaseline + (lines - 1) * metrics.lineSpacing() + ink.bottom();
        QVERIFY2(inkTop >= -1 && inkBottom <= box.height() + 1,
                 qPrintable(QStringLiteral("%1: ink %2..%3 in %4")
                                .arg(label->objectName())
                                .arg(inkTop)
                                .arg(inkBottom)
                                .arg(box.height())));
    }
    for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>()) {
        // A check box leaves 18 pixels of its width out of the room, other buttons 4.
        const int room = button->width() - (qobject_cast<QCheckBox*>(button) ? 18 : 4);
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= room,
                 qPrintable(button->objectName()));
    }
    // The verdicts a rule may write are as wide as the button allows.
    auto* verdict = control<QPushButton>("评分结果");
    // Every verdict a rule may write must fit, not just the starting one.
    for (const char* caption : {"积分通过，马上入户", "差一点，考证入户", "需要补充一点分数…"})
        QVERIFY(verdict->fontMetrics().horizontalAdvance(caption) <= verdict->width() - 4);
    // Every item shows whole in its list's text field.
    for (QComboBox* list : m_window->findChildren<QComboBox*>()) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        // The edit-field rect is where the current item is drawn, inside the combo box's full
        // width.
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            QVERIFY2(list->fontMetrics().horizontalAdvance(list->itemText(i)) <= field.width(),
                     qPrintable(list->itemText(i)));
        }
    }
}

void MainWindowTest::pasteNonNumbers_data() {
    QTest::addColumn<QString>("pasted");
    QTest::newRow("letters") << "abc";
    QTest::newRow("Chinese") << "十八岁";
    QTest::newRow("full-width digits") << "１２";
    QTest::newRow("negative") << "-12";
    QTest::newRow("exponent overflow") << "1e999";
    QTest::newRow("huge") << "123456789012345678901234567890";
    QTest::newRow("nan") << "nan";
    QTest::newRow("spaces and control") << " 7\t";
    QTest::newRow("markup") << "<b>9</b>";
    QTest::newRow("astral") << "😀";
}

void MainWindowTest::pasteNonNumbers() {
    QFETCH(QString, pasted);
    // One clipboard text is pasted into all ten boxes. The residence box is enabled first so that
    // it takes the paste too.
    QGuiApplication::clipboard()->setText(pasted);
    m_sheet->setText(Field::房产状况, "居住证"); // enables 居住时长
    for (const QString& box : kTextBoxes) {
        auto* edit = control<QLineEdit>(box);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // Pasting is not typing: the text arrives unfiltered (a line edit drops only the
        // line breaks), then the rules do with it what they do.
        QCOMPARE(edit->text(), text(*fieldByName(utf8(box))));
    }
    // The unify box filters nothing, so it keeps the paste exactly.
    QCOMPARE(control<QLineEdit>("统一月数")->text(), pasted);
    // The four commands must cope with whatever was pasted. After the reset, the verdict must be
    // back to its starting text.
    for (const char* command : {"统一月", "统一年", "身份证解读", "重置"})
        QTest::mouseClick(control<QPushButton>(command), Qt::LeftButton);
    QCOMPARE(control<QPushButton>("评分结果")->text(), "综合计算中…");
}

void MainWindowTest::sheetOutlivesWindow() {
    // The window is destroyed first and the sheet keeps working: a write and a command afterwards
    // reach no freed window.
    m_window.reset();
    m_sheet->setText(Field::年龄, "40"); // the window's observer is gone, not dangling
    m_sheet->click(Command::统一年);
    QCOMPARE(m_sheet->text(Field::年龄), "40");
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Runs after QApplication exists and before any test, so the fonts test finds the bundled face
    // when 宋体 is resolved.
    installFonts();
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mainwindow_test.moc"
