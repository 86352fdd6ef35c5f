#pragma once
// Which kinds of object a statement creates, changes, renames or drops.

#include "db/ObjectKind.h"
#include "db/SqlTokenizer.h"

#include <string_view>
#include <vector>

// The kinds of the objects a CREATE, ALTER, DROP or RENAME statement acts on
// (RENAME TABLE renames views too), read under the modes; empty for any other
// statement. The content of executable comments counts.
std::vector<EObjectKind> DdlObjectKinds(std::string_view statement, const SqlModes& modes = {});
