#pragma once
// Settings of the configuration file beyond the login, under root/settings;
// each is read with its default when absent or unusable.

class CXmlConfig;

// root/settings/connect_timeout: whole seconds, 1 to 3600; default 10.
unsigned ReadConnectTimeout(CXmlConfig& config);
