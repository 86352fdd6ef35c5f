// tabulant-save-login CONFIG USER DATABASE HOST PORT [SOCKET]
// Saves a login into the configuration file CONFIG as the connect dialog
// does; the password is the first line of standard input.

#include "config/Login.h"
#include "config/PasswordProtector.h"
#include "config/XmlConfig.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

// Returns 2 for a wrong argument count, 1 when the login is refused or cannot be saved, and 0 once
// it is written. CONFIG is written in the last step, so an earlier failure leaves it as it was.
int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: %s CONFIG USER DATABASE HOST PORT [SOCKET] < password\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    SLogin login;
    login.user = argv[2];
    login.database = argv[3];
    login.host = argv[4];
    login.port = PortFromText(argv[5]);
    if (argc == 7)
        login.socket = argv[6];
    // getline drops the line feed, and the carriage return of a CRLF line is removed next:
    // "abc\r\n" gives "abc". Empty input gives an empty password.
    std::getline(std::cin, login.password);
    if (!login.password.empty() && login.password.back() == '\r')
        login.password.pop_back();

    const std::pair<const std::string*, const char*> fields[] = {
        {&login.user, "USER"}, {&login.database, "DATABASE"}, {&login.host, "HOST"}, {&login.socket, "SOCKET"}};
    for (const auto& [text, name] : fields) {
        if (!IsLoginText(*text)) {
            std::fprintf(stderr, "%s: %s holds a control character or is not UTF-8\n", argv[0], name);
            return 1;
        }
    }

    CXmlConfig config;
    if (!config.LoadFromPath(path)) {
        // An error text means a file is there but was refused, so the tool stops instead of
        // replacing it. Without one there is no configuration to keep, and the default content is
        // used.
        if (!config.GetErrorText().empty()) {
            std::fprintf(stderr, "%s: %s\n", argv[0], config.GetErrorText().c_str());
            return 1;
        }
        config.LoadFromText(CXmlConfig::DefaultContent);
    }
    const CPasswordProtector protector;
    if (!WriteLogin(config, protector, login)) {
        std::fprintf(stderr, "%s: no usable key in %s\n", argv[0], protector.KeyPath().c_str());
        return 1;
    }
    if (!config.SaveToPath(path)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], config.GetErrorText().c_str());
        return 1;
    }
    return 0;
}
