#include "editors/ViewDefinition.h"

#include "db/DBSession.h"
#include "db/SqlText.h"
#include "editors/CatalogueRows.h"

bool LoadViewDefinition(CDBSession& session, const std::string& name, std::string& checkOption,
                        std::string& definition, std::string& error)
{
    checkOption.clear();
    error.clear();
    definition.clear();
    const std::string sql =
        "SELECT CHECK_OPTION, VIEW_DEFINITION FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_SCHEMA=" +
        session.EscapeString(session.GetDatabase()) +
        " AND TABLE_NAME=" + session.EscapeString(name) + ";";
    CatalogueRows rows;
    if (!QueryCatalogueRows(session, sql, rows)) {
        error = session.GetErrorText();
        return false;
    }
    if (rows.size() != 1 || rows[0].size() < 2)
        return false;
    checkOption = rows[0][0];
    definition = rows[0][1];
    return true;
}

CheckOption CheckOptionFromText(const std::string& text)
{
    if (EqualsNoCase(text, "LOCAL"))
        return CheckOption::Local;
    if (EqualsNoCase(text, "CASCADED"))
        return CheckOption::Cascade;
    return CheckOption::None;
}

BuildOutcome BuildViewScript(const std::string& nameText, const ViewDefinition& view)
{
    BuildOutcome outcome;
    if (nameText.empty()) {
        outcome.message = "Table name is required";
        return outcome;
    }
    if (view.body.empty()) {
        outcome.message = "Script body is required";
        return outcome;
    }
    // An existing view is replaced in one statement, so a failing CREATE keeps it.
    std::string script = view.existingName.empty()
                             ? "CREATE VIEW " + nameText
                             : "CREATE OR REPLACE VIEW " + QuoteIdentifier(view.existingName);
    script += " AS\r\n\r\n" + view.body + "\r\n\r\n";
    if (view.checkOption == CheckOption::Local)
        script += "WITH LOCAL CHECK OPTION";
    else if (view.checkOption == CheckOption::Cascade)
        script += "WITH CASCADED CHECK OPTION";
    script += ";";
    outcome.script = std::move(script);
    return outcome;
}
