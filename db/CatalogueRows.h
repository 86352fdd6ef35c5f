#pragma once
// Reading a whole catalogue result as cells: the one reader the catalogue
// loaders use.

#include <cstddef>
#include <string>
#include <vector>

class CDBSession;

using CatalogueRows = std::vector<std::vector<std::string>>;

// Runs one SELECT and reads every row (no row limit). On failure the session's
// last-error text and error number describe it and rows is empty.
bool QueryCatalogueRows(CDBSession& session, const std::string& sql, CatalogueRows& rows);

// QueryCatalogueRows, each row holding at least cells cells; false with the
// session's error text, or with "The catalogue gave too few columns", in error.
bool ReadCatalogueRows(CDBSession& session, const std::string& sql, CatalogueRows& rows, size_t cells,
                       std::string& error);
