#pragma once
// The "Parameter" dialog: one parameter of a new routine.

#include "editors/RoutineDefinition.h"

#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;

class CParamDialog : public QDialog
{
    Q_OBJECT
public:
    // kind: the routine's kind; only a procedure's parameters take a mode.
    explicit CParamDialog(const std::string& kind, QWidget* parent = nullptr);

    // After OK: name, type (with any length appended) and mode (empty for a function).
    const ParamInfo& Param() const { return m_param; }

    void accept() override;

private:
    bool m_bProcedure;
    ParamInfo m_param;
    QLineEdit* m_nameBox;
    QComboBox* m_typeBox;
    QLineEdit* m_lengthBox;
    QComboBox* m_modeBox;
};
