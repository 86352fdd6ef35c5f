/*
 * Lets a test drive the connect dialog through its real widgets: the struct looks the children up
 * once, and the helper sends one of them a click or key, then blocks until the connection attempt
 * is over.
 */
#pragma once
// The widgets of the connect dialog, found by name.

#include "config/ui/ConnectDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Holds plain pointers to children the dialog owns, so it must not be used after the dialog is
// destroyed.
struct SDialogBoxes
{
    explicit SDialogBoxes(QDialog& dialog)
        : ok(dialog.findChild<QPushButton*>("ok"))
        , database(dialog.findChild<QLineEdit*>("database"))
        , user(dialog.findChild<QLineEdit*>("user"))
        , password(dialog.findChild<QLineEdit*>("password"))
        , host(dialog.findChild<QLineEdit*>("host"))
        , port(dialog.findChild<QLineEdit*>("port"))
        , save(dialog.findChild<QCheckBox*>("save"))
        , tls(dialog.findChild<QComboBox*>("tls"))
        , ca(dialog.findChild<QLineEdit*>("ca"))
        , socket(dialog.findChild<QLineEdit*>("socket"))
    {
        // A child whose name or type does not match comes back null; this marks the test failed
        // but does not stop it.
        EXPECT_TRUE(ok && database && user && password && host && port && save && tls && ca && socket);
    }

    QPushButton* ok;
    QLineEdit* database;
    QLineEdit* user;
    QLineEdit* password;
    QLineEdit* host;
    QLineEdit* port;
    QCheckBox* save;
    QComboBox* tls;
    QLineEdit* ca;
    QLineEdit* socket;
};

// Clicks OK (or presses the key in the widget) and waits for the attempt to
// connect it starts, if any, to end.
inline void ConfirmAndWait(QDialog& dialog, QWidget* widget, Qt::Key key = Qt::Key_unknown)
{
    // The reference cast throws std::bad_cast if the dialog is of another type.
    auto& connect = dynamic_cast<CConnectDlg&>(dialog);
    // Set up before the input, so that it is already listening when the attempt starts.
    QSignalSpy ended(&connect, &CConnectDlg::AttemptEnded);
    if (key == Qt::Key_unknown)
        QTest::mouseClick(widget, Qt::LeftButton);
    else
        QTest::keyClick(widget, key);
    // wait() counts only signals emitted after it is called, so with no attempt running it would
    // sit out the full 30 seconds and fail. While waiting it runs the event loop.
    if (connect.IsConnecting())
        EXPECT_TRUE(ended.wait(30000)) << "the attempt did not end";
}
