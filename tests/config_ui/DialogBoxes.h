/*
 * Looks up the connect dialog's widgets once, by object name, so the tests can use them as plain
 * members. The dialog owns the widgets, so the pointers are good only while it exists.
 */
#pragma once
// The widgets of the connect dialog, found by name.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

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
        // findChild gives null for a missing name or a wrong widget type, so a renamed widget is
        // reported here first.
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
