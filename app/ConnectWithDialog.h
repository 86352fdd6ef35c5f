#pragma once
// Runs the connect dialog; each OK reconnects the session with its values,
// reporting the outcome in the frame's status bar and title. A failed
// connect keeps the dialog open with the server's error and what was typed.

#include "config/LoginPrefill.h"

class CDBSession;
class CXmlConfig;
class IFrame;
class QWidget;

// True only when a new connection was made. The command line's values
// replace what they name in the dialog.
bool ConnectWithDialog(CDBSession& session, CXmlConfig& config, IFrame& frame, QWidget* owner,
                       const SLoginOverrides& overrides = {});

// The connect at start-up: when the command line names a login, connects
// with it at once (the password from the saved login or the option files);
// otherwise, when the option files hold something refused, or when that
// fails, as ConnectWithDialog.
bool ConnectAtStart(CDBSession& session, CXmlConfig& config, IFrame& frame, QWidget* owner,
                    const SLoginOverrides& overrides);
