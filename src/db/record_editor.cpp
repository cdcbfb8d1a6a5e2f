// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/record_editor.h"

#include "shell/app_context.h"
#include "shell/palette_icon.h"
#include "db/add_to_database.h"
#include "store/db_logging.h"
#include "store/page_stores.h"
#include "platform/guarded.h"
#include "platform/twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace db {

namespace {

// Title and URL take at most so many typed characters. Unlike a line edit's
// own maximum length this never cuts a longer value the store already holds
// when the box shows it; only what the user types or pastes is held back.
class TypedLengthLimit final : public QValidator {
public:
    TypedLengthLimit(int limit, QObject *parent) : QValidator(parent), limit_(limit) {}
    State validate(QString &input, int &) const override { return input.size() > limit_ ? Invalid : Acceptable; }

private:
    int limit_;
};

// The navigation row, in twips: First and Previous at the left, the status
// label from 700, Next and Last placed by Form_Resize.
constexpr int NavButtonWidth = 340;
constexpr int NavRowHeight = 330;
constexpr int StatusLeft = 700;

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Enter in the dialog presses nothing: it is the field boxes' key.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The four record arrows carry pictures of one family and no text: the tooltip
// and the accessible name say what each does.
QPushButton *makeArrowButton(QWidget *parent, const char *name, const char *picture, const QString &purpose)
{
    auto *button = makeButton(parent, name, QString());
    button->setIcon(paletteIcon(QString::fromLatin1(picture)));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(purpose);
    button->setAccessibleName(purpose);
    return button;
}

struct Twin {
    const char *formName;
    const char *caption;
    const char *statement;
    int fields;
};

Twin twinFor(db::StoreKind kind)
{
    if (kind == db::StoreKind::Bookmarks)
        return {"dbURL", "Edit Bookmark DB", db::kBookmarkStatement, 2};
    return {"dbWebCapt", "Edit Web Capture DB", db::kCaptureStatement, 3};
}

bool isTypedCharacter(const QKeyEvent *event)
{
    // What the keyboard delivers as a character. Tab moves the focus and the
    // Delete key edits without typing; neither is a typed character.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        return !event->text().isEmpty();
    }
}

} // namespace

RecordEditor::RecordEditor(AppContext &context, db::StoreKind kind, QWidget *parent)
    : QDialog(parent),
      context_(context),
      kind_(kind)
{
    const Twin twin = twinFor(kind);
    setObjectName(QLatin1String(twin.formName));
    setWindowTitle(QLatin1String(twin.caption));
    buildControls();
    ShowBrowseButtons(true);
    resize(kind == db::StoreKind::Bookmarks ? QSize(440, 150) : QSize(520, 380));
}

RecordEditor::~RecordEditor()
{
    releaseStore();
}

void RecordEditor::buildControls()
{
    const Twin twin = twinFor(kind_);
    static const char *const labels[] = {"Title:", "URL:", "Text:"};

    auto *fieldsArea = new QWidget(this);
    auto *grid = new QGridLayout(fieldsArea);
    grid->setContentsMargins(8, 8, 8, 0);
    for (int i = 0; i < twin.fields; ++i) {
        auto *label = new QLabel(QLatin1String(labels[i]), fieldsArea);
        label->setObjectName(QStringLiteral("lblLabels"));
        label->setProperty("Index", i);
        QWidget *box = nullptr;
        if (i < 2) {
            auto *line = new QLineEdit(fieldsArea);
            // The box shows a stored value whole, however long; typing is limited.
            line->setMaxLength(std::numeric_limits<int>::max());
            line->setValidator(new TypedLengthLimit(FieldMaxLength, line));
            connect(line, &QLineEdit::textChanged, this, [this, i] { txtFields_Change(i); });
            box = line;
        } else {
            auto *text = new QPlainTextEdit(fieldsArea);
            text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            text->setTabChangesFocus(true);
            connect(text, &QPlainTextEdit::textChanged, this, [this, i] { txtFields_Change(i); });
            box = text;
        }
        box->setObjectName(QStringLiteral("txtFields"));
        box->setProperty("Index", i);
        box->installEventFilter(this);
        label->setBuddy(box);
        grid->addWidget(label, i, 0, i < 2 ? Qt::AlignVCenter : Qt::AlignTop);
        grid->addWidget(box, i, 1);
        lblLabels_.push_back(label);
        txtFields_.push_back(box);
    }
    // The Text box takes the height the dialog gains; without it, the space
    // goes below the single-line boxes.
    grid->setRowStretch(twin.fields > 2 ? 2 : twin.fields, 1);

    picButtons_ = new QWidget(this);
    picButtons_->setObjectName(QStringLiteral("picButtons"));
    auto *strip = new QHBoxLayout(picButtons_);
    strip->setContentsMargins(8, 0, 8, 0);
    cmdAdd_ = makeButton(picButtons_, "cmdAdd", QStringLiteral("&Add"));
    cmdUpdate_ = makeButton(picButtons_, "cmdUpdate", QStringLiteral("&Update"));
    cmdEdit_ = makeButton(picButtons_, "cmdEdit", QStringLiteral("&Edit"));
    cmdCancel_ = makeButton(picButtons_, "cmdCancel", QStringLiteral("&Cancel"));
    cmdDelete_ = makeButton(picButtons_, "cmdDelete", QStringLiteral("&Delete"));
    cmdRefresh_ = makeButton(picButtons_, "cmdRefresh", QStringLiteral("&Refresh"));
    cmdClose_ = makeButton(picButtons_, "cmdClose", QStringLiteral("&Close"));
    // Update sits where Add is and Cancel where Edit is; only one of each pair shows.
    for (QPushButton *b : {cmdAdd_, cmdUpdate_, cmdEdit_, cmdCancel_, cmdDelete_, cmdRefresh_, cmdClose_})
        strip->addWidget(b);

    navigation_ = new QWidget(this);
    navigation_->setFixedHeight(twipsToPixels(NavRowHeight));
    cmdFirst_ = makeArrowButton(navigation_, "cmdFirst", ":/icons/record/first.svg", QStringLiteral("First record"));
    cmdPrevious_ = makeArrowButton(navigation_, "cmdPrevious", ":/icons/record/previous.svg", QStringLiteral("Previous record"));
    lblStatus_ = new QLabel(navigation_);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setAlignment(Qt::AlignCenter);
    lblStatus_->setFrameShape(QFrame::Panel);
    lblStatus_->setFrameShadow(QFrame::Sunken);
    cmdNext_ = makeArrowButton(navigation_, "cmdNext", ":/icons/record/next.svg", QStringLiteral("Next record"));
    cmdLast_ = makeArrowButton(navigation_, "cmdLast", ":/icons/record/last.svg", QStringLiteral("Last record"));
    const int w = twipsToPixels(NavButtonWidth);
    const int h = twipsToPixels(NavRowHeight);
    cmdFirst_->setGeometry(0, 0, w, h);
    cmdPrevious_->setGeometry(twipsToPixels(NavButtonWidth), 0, w, h);
    lblStatus_->setGeometry(twipsToPixels(StatusLeft), 0, 0, h);
    cmdNext_->resize(w, h);
    cmdLast_->resize(w, h);

    // The dialog sees every key press before the control that has the focus.
    for (QPushButton *b : {cmdAdd_, cmdUpdate_, cmdEdit_, cmdCancel_, cmdDelete_, cmdRefresh_, cmdClose_, cmdFirst_,
                           cmdPrevious_, cmdNext_, cmdLast_})
        b->installEventFilter(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(6);
    column->addWidget(fieldsArea, 1);
    column->addWidget(picButtons_);
    column->addWidget(navigation_);

    connect(cmdAdd_, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdEdit_, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdUpdate_, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDelete_, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdRefresh_, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdFirst_, &QPushButton::clicked, this, [this] { cmdFirst_Click(); });
    connect(cmdPrevious_, &QPushButton::clicked, this, [this] { cmdPrevious_Click(); });
    connect(cmdNext_, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdLast_, &QPushButton::clicked, this, [this] { cmdLast_Click(); });

    setTabOrder(txtFields_.back(), cmdAdd_);
}

// --- Helpers ----------------------------------------------------------------

QString RecordEditor::fieldText(int index) const
{
    QWidget *box = txtFields(index);
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    if (auto *text = qobject_cast<QPlainTextEdit *>(box))
        return text->toPlainText();
    return QString();
}

void RecordEditor::setFieldText(int index, const QString &text)
{
    QWidget *box = txtFields(index);
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->setPlainText(text);
}

int RecordEditor::boxIndex(QObject *object) const
{
    for (std::size_t i = 0; i < txtFields_.size(); ++i)
        if (txtFields_[i] == object)
            return int(i);
    return -1;
}

void RecordEditor::failureMessage()
{
    platform::MessageRequest request;
    request.text = QStringLiteral("There was a problem updating the database.");
    request.buttons = platform::MessageButtons::Ok;
    request.icon = platform::MessageIcon::None;
    context_.services().messages->show(this, request);
}

void RecordEditor::busy(bool on)
{
    if (platform::BusyPointer *pointer = context_.services().busy.get())
        pointer->setBusy(on);
}

void RecordEditor::beep()
{
    if (platform::Beeper *beeper = context_.services().beeper.get())
        beeper->beep();
}

void RecordEditor::releaseStore()
{
    rsRecords_.close();
    database_.close();
}

// --- Opening and showing ----------------------------------------------------

void RecordEditor::Form_Load()
{
    // The dialog opens whatever becomes of the store; a store that cannot be
    // opened is told once, and the dialog then shows nothing. Opening the set
    // reads the key of every row the store holds.
    guarded(lcDb, "opening the records", [&] {
        db::Status opened;
        const db::Result<QString> path = pageStorePath(context_, kind_);
        // Opened as the other commands open it: a search index too damaged to
        // take the editor's writes is set aside first.
        opened = path ? db::openStore(database_, *path) : path.status();
        if (opened) {
            db::Result<db::RecordSet> records =
                database_.openRecordset(QString::fromLatin1(twinFor(kind_).statement));
            if (records)
                rsRecords_ = std::move(*records);
            else
                opened = records.status();
        }
        if (!opened)
            failureMessage();
    });
    DisplayCurrentRecord();
    bChanged_ = false;
}

void RecordEditor::DisplayCurrentRecord()
{
    busy(true);
    bFilling_ = true;
    if (!rsRecords_.isOpen() || rsRecords_.bof() || rsRecords_.eof() || rsRecords_.recordCount() == 0
        || !rsRecords_.hasCurrentRow()) {
        ClearDataFields();
    } else {
        const int columns = std::min(rsRecords_.fieldCount(), fieldBoxCount());
        for (int i = 0; i < columns; ++i) {
            if (rsRecords_.fieldType(i) == db::FieldType::Binary) {
                setFieldText(i, QStringLiteral("[Binary]"));
                continue;
            }
            const db::Result<QVariant> value = rsRecords_.value(i);
            // A value that cannot be read leaves its box empty rather than
            // showing what the previous row held there.
            setFieldText(i, value ? vFieldVal(*value) : QString());
            if (!value)
                failureMessage();
        }
    }
    lblStatus_->setText(QStringLiteral("View record"));
    busy(false);
    bFilling_ = false;
}

void RecordEditor::ClearDataFields()
{
    bFilling_ = true;
    for (int i = 0; i < fieldBoxCount(); ++i)
        setFieldText(i, QString());
    bFilling_ = false;
}

QString RecordEditor::vFieldVal(const QVariant &rvntFieldVal)
{
    if (!rvntFieldVal.isValid() || rvntFieldVal.isNull())
        return QString();
    if (rvntFieldVal.canConvert<QString>())
        return rvntFieldVal.toString();
    return QString();
}

void RecordEditor::ShowBrowseButtons(bool bBrowse)
{
    const std::initializer_list<QPushButton *> browse = {cmdAdd_, cmdEdit_, cmdDelete_, cmdClose_, cmdRefresh_};
    const std::initializer_list<QPushButton *> change = {cmdUpdate_, cmdCancel_};
    // Hide one set before showing the other: showing a button lays the strip
    // out at once, and with both sets shown it is wider than the dialog,
    // which would grow to fit and keep that size, moving every button.
    for (QPushButton *b : bBrowse ? change : browse)
        b->setVisible(false);
    for (QPushButton *b : bBrowse ? browse : change)
        b->setVisible(true);
    for (QPushButton *b : {cmdFirst_, cmdPrevious_, cmdNext_, cmdLast_})
        b->setEnabled(bBrowse);
}

// --- Adding, editing, saving ------------------------------------------------

void RecordEditor::cmdAdd_Click()
{
    if (!rsRecords_.addNew()) {
        failureMessage();
        return;
    }
    lblStatus_->setText(QStringLiteral("Add record"));
    bAdding_ = true;
    if (rsRecords_.recordCount() == 0) {
        vSavedPosition_.reset();
    } else {
        const db::Result<QByteArray> position = rsRecords_.bookmark();
        if (!position) {
            failureMessage();
            return;
        }
        vSavedPosition_ = *position;
    }
    ShowBrowseButtons(false);
    ClearDataFields();
    // The Add button just went away; typing starts in the first box.
    txtFields(0)->setFocus(Qt::OtherFocusReason);
}

void RecordEditor::cmdEdit_Click()
{
    busy(true);
    if (!rsRecords_.edit()) {
        busy(false);
        failureMessage();
        return;
    }
    lblStatus_->setText(QStringLiteral("Edit record"));
    bEditing_ = true;
    const db::Result<QByteArray> position = rsRecords_.bookmark();
    if (!position) {
        busy(false);
        failureMessage();
        return;
    }
    vSavedPosition_ = *position;
    ShowBrowseButtons(false);
    txtFields(0)->setFocus(Qt::OtherFocusReason);
    busy(false);
}

void RecordEditor::writeFocusedBox()
{
    // Clicking Update takes the focus and so writes the box last typed into;
    // Update reached without the focus moving (its access key pressed while
    // the focus stays, a call from code) writes it the same way.
    if (!bChanged_)
        return;
    const int index = boxIndex(QApplication::focusWidget());
    if (index >= 0)
        txtFields_LostFocus(index);
}

void RecordEditor::cmdUpdate_Click()
{
    writeFocusedBox();
    busy(true);
    if (!rsRecords_.update()) {
        busy(false);
        failureMessage();
        return;
    }
    // The new row stays at the end of the set until Refresh, whatever its title.
    if (bAdding_ && !rsRecords_.moveLast()) {
        busy(false);
        failureMessage();
        return;
    }
    bEditing_ = false;
    bAdding_ = false;
    ShowBrowseButtons(true);
    DisplayCurrentRecord();
    bChanged_ = false;
    busy(false);
}

void RecordEditor::cmdCancel_Click()
{
    ShowBrowseButtons(true);
    bEditing_ = false;
    bAdding_ = false;
    // Moving drops the pending row; on an empty set there is nowhere to
    // move, so it is dropped by hand.
    if (vSavedPosition_)
        (void)rsRecords_.setBookmark(*vSavedPosition_);
    else
        (void)rsRecords_.moveFirst();
    if (rsRecords_.editMode() != db::EditMode::None)
        rsRecords_.cancelUpdate();
    DisplayCurrentRecord();
    bChanged_ = false;
}

void RecordEditor::cmdDelete_Click()
{
    if (rsRecords_.recordCount() == 0)
        return;
    (void)rsRecords_.deleteCurrent();
    (void)rsRecords_.moveNext();
    if (rsRecords_.eof() && rsRecords_.recordCount() > 0)
        (void)rsRecords_.moveLast();
    DisplayCurrentRecord();
}

void RecordEditor::cmdRefresh_Click()
{
    // The set is re-run on its first row, and that row is shown: the boxes
    // never show one row while another is current. Re-running it reads the
    // key of every row the store holds.
    bool requeried = false;
    guarded(lcDb, "re-running the records", [&] { requeried = rsRecords_.requery().ok(); });
    if (requeried) {
        DisplayCurrentRecord();
        bChanged_ = false;
    }
    busy(false);
}

void RecordEditor::cmdClose_Click()
{
    busy(false);
    close();
}

// --- Moving -----------------------------------------------------------------

void RecordEditor::cmdFirst_Click()
{
    if (!rsRecords_.moveFirst()) {
        failureMessage();
        return;
    }
    DisplayCurrentRecord();
    bChanged_ = false;
    busy(false);
}

void RecordEditor::cmdLast_Click()
{
    if (!rsRecords_.moveLast()) {
        failureMessage();
        return;
    }
    DisplayCurrentRecord();
    bChanged_ = false;
}

void RecordEditor::cmdNext_Click()
{
    // Without a store there is no set to ask where it stands.
    if (!rsRecords_.isOpen()) {
        failureMessage();
        return;
    }
    if (!rsRecords_.eof() && !rsRecords_.moveNext()) {
        failureMessage();
        return;
    }
    if (rsRecords_.eof() && rsRecords_.recordCount() > 0) {
        beep();
        if (!rsRecords_.moveLast()) {
            failureMessage();
            return;
        }
    }
    DisplayCurrentRecord();
    bChanged_ = false;
}

void RecordEditor::cmdPrevious_Click()
{
    if (!rsRecords_.isOpen()) {
        failureMessage();
        return;
    }
    if (!rsRecords_.bof() && !rsRecords_.movePrevious()) {
        failureMessage();
        return;
    }
    if (rsRecords_.bof() && rsRecords_.recordCount() > 0) {
        beep();
        if (!rsRecords_.moveFirst()) {
            failureMessage();
            return;
        }
    }
    DisplayCurrentRecord();
    bChanged_ = false;
}

// --- Typing -----------------------------------------------------------------

void RecordEditor::txtFields_Change(int Index)
{
    (void)Index;
    if (!bFilling_)
        bChanged_ = true;
}

bool RecordEditor::txtFields_KeyPress(int Index, QChar KeyAscii)
{
    if (browsing())
        return false;
    if (KeyAscii == QChar(13)) {
        // Enter moves on to the next control, in the several-line box too.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QCoreApplication::sendEvent(txtFields(Index), &tab);
        return false;
    }
    return true;
}

void RecordEditor::txtFields_LostFocus(int Index)
{
    if (bChanged_) {
        if (!rsRecords_.setValue(Index, fieldText(Index)))
            failureMessage();
    }
    bChanged_ = false;
}

bool RecordEditor::Form_KeyDown(int key, Qt::KeyboardModifiers shift)
{
    // In the add and edit states every key belongs to the field boxes.
    if (!browsing())
        return false;
    const bool withCtrl = (shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Escape:
        cmdClose_Click();
        return true;
    case Qt::Key_End:
        cmdLast_Click();
        return true;
    case Qt::Key_Home:
        cmdFirst_Click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        withCtrl ? cmdFirst_Click() : cmdPrevious_Click();
        return true;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        withCtrl ? cmdLast_Click() : cmdNext_Click();
        return true;
    default:
        return false;
    }
}

void RecordEditor::Form_Resize()
{
    const int width = pixelsToTwips(this->width());
    const int statusWidth = width - 1500;
    if (statusWidth >= 0) {
        statusWidthTwips_ = statusWidth;
        lblStatus_->setGeometry(twipsToPixels(StatusLeft), 0, twipsToPixels(statusWidth),
                                twipsToPixels(NavRowHeight));
    }
    const int nextLeft = statusWidthTwips_ + 700;
    cmdNext_->move(twipsToPixels(nextLeft), 0);
    cmdLast_->move(twipsToPixels(nextLeft + 340), 0);
}

// --- Events -----------------------------------------------------------------

bool RecordEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (Form_KeyDown(key->key(), key->modifiers()))
            return true;
        // Enter on a focused button presses it, as the desktop's buttons do;
        // none of them is a default button the dialog presses by itself.
        if (auto *button = qobject_cast<QPushButton *>(watched);
            button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            button->click();
            return true;
        }
        const int index = boxIndex(watched);
        // Copying out of a box changes nothing, so it works in every state.
        const bool copying = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll);
        if (index >= 0 && !copying && isTypedCharacter(key)) {
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            const QChar typed = enter ? QChar(13) : key->text().at(0);
            if (!txtFields_KeyPress(index, typed))
                return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const int index = boxIndex(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window or a pop-up menu taking the focus for a moment does
        // not leave the box.
        if (index >= 0 && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtFields_LostFocus(index);
    }
    return QDialog::eventFilter(watched, event);
}

void RecordEditor::keyPressEvent(QKeyEvent *event)
{
    const bool consumed = Form_KeyDown(event->key(), event->modifiers());
    // Escape closes only through Form_KeyDown (never in the add or edit
    // state), and Enter presses no button.
    if (consumed || event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RecordEditor::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void RecordEditor::done(int result)
{
    // Unloading releases the store; a pending add or edit is not saved.
    busy(false);
    releaseStore();
    QDialog::done(result);
}

} // namespace db
