/*
 * Reads a view's definition from INFORMATION_SCHEMA.VIEWS and turns a definition into the script
 * that creates or replaces the view. What the load stores beyond the body (algorithm, security,
 * definer, current user) is there for the replace, which would otherwise lose or silently change
 * it. An empty existingName selects the create path, where those values are not used.
 */
#include "editors/ViewDefinition.h"

#include "db/DBSession.h"
#include "db/SqlText.h"
#include "db/CatalogueRows.h"
#include "editors/CommentLine.h"

bool LoadViewDefinition(CDBSession& session, ViewDefinition& view, std::string& error)
{
    error.clear();
    // INFORMATION_SCHEMA.VIEWS lists the algorithm on MariaDB only.
    const std::string sql =
        std::string("SELECT CHECK_OPTION, VIEW_DEFINITION, ") +
        (session.IsMariaDB() ? "ALGORITHM" : "''") +
        ", SECURITY_TYPE, DEFINER, CURRENT_USER() FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_SCHEMA=" +
        session.EscapeString(session.GetDatabase()) +
        " AND TABLE_NAME=" + session.EscapeString(view.existingName) + ";";
    CatalogueRows rows;
    if (!QueryCatalogueRows(session, sql, rows)) {
        error = session.GetErrorText();
        return false;
    }
    // Here the query itself worked, so error stays empty: that is how a caller tells a view that
    // wasn't found from a failed query. view is still untouched.
    if (rows.size() != 1 || rows[0].size() < 6)
        return false;
    // The cell positions follow the SELECT list above, so a column added or moved there must be
    // matched here.
    const auto& cells = rows[0];
    view.checkOption = CheckOptionFromText(cells[0]);
    view.body = cells[1];
    view.algorithm = cells[2];
    view.security = cells[3];
    view.definer = cells[4];
    view.replacingUser = cells[5];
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
    std::string script;
    // A new view takes its name as typed, an existing one the quoted existingName. CREATE OR
    // REPLACE without a DEFINER clause makes the current user the definer, so a view of app@%
    // replaced by root@localhost gets the leading comment.
    if (view.existingName.empty()) {
        script = "CREATE VIEW " + nameText;
    } else {
        // Replaced in one statement, so a failing CREATE keeps the view.
        if (!view.definer.empty() && !view.replacingUser.empty() &&
            view.definer != view.replacingUser)
            script += CommentLine("The view's definer changes from " + view.definer + " to " +
                                  view.replacingUser);
        script += "CREATE OR REPLACE ";
        // Empty when the server was not MariaDB, as the query then selects ''; the clause is left
        // out.
        if (!view.algorithm.empty())
            script += "ALGORITHM = " + view.algorithm + " ";
        if (!view.security.empty())
            script += "SQL SECURITY " + view.security + " ";
        script += "VIEW " + QuoteIdentifier(view.existingName);
    }
    script += " AS\r\n\r\n" + view.body + "\r\n\r\n";
    if (view.checkOption == CheckOption::Local)
        script += "WITH LOCAL CHECK OPTION";
    else if (view.checkOption == CheckOption::Cascade)
        script += "WITH CASCADED CHECK OPTION";
    script += ";";
    outcome.script = std::move(script);
    return outcome;
}
