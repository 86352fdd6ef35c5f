/*
 * Looks up a form's child widgets by object name and drives them as a user would: FillFieldDialog
 * sets each box through Child, then PressOk clicks the button named "ok".
 */
#pragma once
// Finding and filling the widgets of forms and dialogs by their object names.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

template <typename T>
T* Child(QObject* root, const char* name)
{
    // A null root gives the same result as a missing child: null, plus a test failure that names
    // the widget. The failure doesn't stop the test, so callers must check the pointer before
    // using it.
    T* child = root ? root->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    EXPECT_NE(child, nullptr) << name;
    return child;
}

inline void PressOk(QDialog& dialog)
{
    if (auto* ok = Child<QPushButton>(&dialog, "ok"))
        ok->click();
}

// Fills the field dialog's boxes and presses OK.
inline void FillFieldDialog(QDialog& dialog, const char* name, const char* type, const char* length,
                            bool allowNull, const char* defaultValue)
{
    if (auto* box = Child<QLineEdit>(&dialog, "name"))
        box->setText(QString::fromUtf8(name));
    // findText gives -1 for a type not in the list, which leaves the box with no current item.
    if (auto* box = Child<QComboBox>(&dialog, "type"))
        box->setCurrentIndex(box->findText(QString::fromUtf8(type)));
    if (auto* box = Child<QLineEdit>(&dialog, "length"))
        box->setText(QString::fromUtf8(length));
    if (auto* box = Child<QCheckBox>(&dialog, "allowNull"))
        box->setChecked(allowNull);
    if (auto* box = Child<QLineEdit>(&dialog, "default"))
        box->setText(QString::fromUtf8(defaultValue));
    PressOk(dialog);
}
