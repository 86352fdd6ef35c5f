/*
 * Turns text values from CXmlConfig into typed settings, falling back to the default where a
 * number is absent, malformed or out of range, so callers have no error to handle.
 */
#include "config/Settings.h"

#include "config/XmlConfig.h"
#include "db/ConnectOptions.h"

#include <charconv>
#include <string>

namespace {

constexpr unsigned kMaxConnectTimeout = 3600;

} // namespace

unsigned ReadConnectTimeout(CXmlConfig& config)
{
    const std::string text = config.GetValue("root/settings/connect_timeout");
    unsigned seconds = 0;
    // from_chars takes no sign or leading blank here, and the end check refuses trailing text:
    // "15" gives 15, while "15s", "" and "3601" give the default.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || seconds == 0 ||
        seconds > kMaxConnectTimeout)
        return kDefaultConnectTimeout;
    return seconds;
}

bool ReadKeepTabs(CXmlConfig& config) { return config.GetValue("root/settings/keep_tabs", "0") == "1"; }

void WriteKeepTabs(CXmlConfig& config, bool keep) { config.SetValue("root/settings/keep_tabs", keep ? "1" : "0"); }

SResultSettings ReadResultSettings(CXmlConfig& config)
{
    SResultSettings settings;
    const std::string text = config.GetValue("root/settings/row_limit");
    uint32_t rows = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rows);
    if (error == std::errc() && end == text.data() + text.size() && rows > 0)
        settings.rowLimit = rows;
    settings.nullCopy = config.GetValue("root/settings/null_copy");
    // An absent value reads as "", which is not "0", so batching stays on.
    settings.batchStatements = config.GetValue("root/settings/batch_statements") != "0";
    return settings;
}
