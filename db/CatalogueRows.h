#pragma once
// Reading a whole catalogue result as cells.

#include <string>
#include <vector>

class CDBSession;

using CatalogueRows = std::vector<std::vector<std::string>>;

// Runs one SELECT and reads every row (no row limit). On failure the session's
// last-error text and error number describe it and rows is empty.
bool QueryCatalogueRows(CDBSession& session, const std::string& sql, CatalogueRows& rows);
