// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record editors dbURL "Edit Bookmark DB" and dbWebCapt "Edit Web Capture
// DB": modal dialogs that walk a store row by row in title order and add,
// change or delete rows. The twins differ only in their store, statement and
// number of field boxes, so one class serves both.
//
// The dialog holds one open record set while it is open; it is the only way
// the dialog reaches its store.
#include "store/database.h"
#include "store/record_set.h"
#include "store/store_schema.h"

#include <QByteArray>
#include <QDialog>

#include <optional>
#include <vector>

class AppContext;
class QLabel;
class QPushButton;
class QWidget;


namespace db {
class RecordEditor : public QDialog {
    Q_OBJECT
public:
    // Title and URL take at most this many typed characters; Text has no limit.
    static constexpr int FieldMaxLength = 100;

    RecordEditor(AppContext &context, db::StoreKind kind, QWidget *parent = nullptr);
    ~RecordEditor() override;

    db::StoreKind kind() const { return kind_; }

    // Handlers, by the controls' names.
    void Form_Load();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void txtFields_Change(int Index);
    // True when the typed character goes on to the box.
    bool txtFields_KeyPress(int Index, QChar KeyAscii);
    void txtFields_LostFocus(int Index);
    // True when the key was acted on (and goes no further).
    bool Form_KeyDown(int key, Qt::KeyboardModifiers shift);
    void Form_Resize();

    void DisplayCurrentRecord();
    void ClearDataFields();
    static QString vFieldVal(const QVariant &rvntFieldVal);
    void ShowBrowseButtons(bool bBrowse);

    // The controls.
    int fieldBoxCount() const { return int(txtFields_.size()); }
    QWidget *txtFields(int index) const { return txtFields_.at(std::size_t(index)); }
    QLabel *lblLabels(int index) const { return lblLabels_.at(std::size_t(index)); }
    QString fieldText(int index) const;
    QLabel *lblStatus() const { return lblStatus_; }
    QWidget *picButtons() const { return picButtons_; }
    QPushButton *cmdAdd() const { return cmdAdd_; }
    QPushButton *cmdEdit() const { return cmdEdit_; }
    QPushButton *cmdUpdate() const { return cmdUpdate_; }
    QPushButton *cmdCancel() const { return cmdCancel_; }
    QPushButton *cmdDelete() const { return cmdDelete_; }
    QPushButton *cmdRefresh() const { return cmdRefresh_; }
    QPushButton *cmdClose() const { return cmdClose_; }
    QPushButton *cmdFirst() const { return cmdFirst_; }
    QPushButton *cmdPrevious() const { return cmdPrevious_; }
    QPushButton *cmdNext() const { return cmdNext_; }
    QPushButton *cmdLast() const { return cmdLast_; }

    // The dialog's state.
    db::RecordSet &rsRecords() { return rsRecords_; }
    bool bEditing() const { return bEditing_; }
    bool bAdding() const { return bAdding_; }
    bool bChanged() const { return bChanged_; }
    bool browsing() const { return !bEditing_ && !bAdding_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    void setFieldText(int index, const QString &text);
    int boxIndex(QObject *object) const;
    void failureMessage();
    void busy(bool on);
    void beep();
    // Writes a box that was changed but not yet left (see cmdUpdate_Click).
    void writeFocusedBox();
    void releaseStore();

    AppContext &context_;
    db::StoreKind kind_;
    db::Database database_;
    db::RecordSet rsRecords_;
    bool bEditing_ = false;
    bool bAdding_ = false;
    bool bChanged_ = false;
    bool bFilling_ = false;
    std::optional<QByteArray> vSavedPosition_;
    int statusWidthTwips_ = 0;

    std::vector<QWidget *> txtFields_;
    std::vector<QLabel *> lblLabels_;
    QLabel *lblStatus_ = nullptr;
    QWidget *picButtons_ = nullptr;
    QWidget *navigation_ = nullptr;
    QPushButton *cmdAdd_ = nullptr;
    QPushButton *cmdEdit_ = nullptr;
    QPushButton *cmdUpdate_ = nullptr;
    QPushButton *cmdCancel_ = nullptr;
    QPushButton *cmdDelete_ = nullptr;
    QPushButton *cmdRefresh_ = nullptr;
    QPushButton *cmdClose_ = nullptr;
    QPushButton *cmdFirst_ = nullptr;
    QPushButton *cmdPrevious_ = nullptr;
    QPushButton *cmdNext_ = nullptr;
    QPushButton *cmdLast_ = nullptr;
};

} // namespace db
