#include "editors/ViewDefinition.h"

#include "db/SqlText.h"
#include "db/ViewDescription.h"
#include "editors/CommentLine.h"

void ViewDefinition::Load(const SViewRow& row)
{
    checkOption = CheckOptionFromText(row.checkOption);
    body = row.definition;
    algorithm = row.algorithm;
    security = row.security;
    definer = row.definer;
    replacingUser = row.currentUser;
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
        outcome.messages.push_back("Table name is required");
        return outcome;
    }
    if (view.body.empty()) {
        outcome.messages.push_back("Script body is required");
        return outcome;
    }
    std::string script;
    if (view.existingName.empty()) {
        script = "CREATE VIEW " + nameText;
    } else {
        // Replaced in one statement, so a failing CREATE keeps the view.
        if (!view.definer.empty() && !view.replacingUser.empty() &&
            view.definer != view.replacingUser)
            script += CommentLine("The view's definer changes from " + view.definer + " to " +
                                  view.replacingUser);
        script += "CREATE OR REPLACE ";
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
    outcome.createMode = true;
    return outcome;
}
