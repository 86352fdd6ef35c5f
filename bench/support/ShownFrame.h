#pragma once
// The real main frame on a session of a bench database, shown.

#include "bench/support/BareClient.h"
#include "app/MainFrame.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "ui/CommandEvent.h"

#include <QCoreApplication>

#include <memory>
#include <stdexcept>
#include <string>

struct CShownFrame
{
    CXmlConfig config;
    CDBSession session;
    std::unique_ptr<CMainFrame> frame;

    CShownFrame(const std::string& database, int width, int height)
    {
        config.LoadFromText(CXmlConfig::DefaultContent);
        if (!session.Connect(BenchLogin(database)))
            throw std::runtime_error(session.GetErrorText());
        session.SetDatabase(database);
        frame = std::make_unique<CMainFrame>(config, session);
        // The frame asks for a login at its first turn; this one is made.
        QCoreApplication::removePostedEvents(frame.get(), CCommandEvent::EventType());
        frame->resize(width, height);
        frame->show();
    }
};
