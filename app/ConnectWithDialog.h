#pragma once
// Runs the connect dialog and, after OK, reconnects the session with its
// values, reporting the outcome in the frame's status bar and title.

class CDBSession;
class CXmlConfig;
class IFrame;
class QWidget;

// True only when a new connection was made.
bool ConnectWithDialog(CDBSession& session, CXmlConfig& config, IFrame& frame, QWidget* owner);
