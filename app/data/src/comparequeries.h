#pragma once

#include <string>

#include "compareresult.h"
#include "sqlitestatement.h"

// Without one leading and one trailing "_", each only when present.
std::string trimUnderscores(const std::string& text);

// A row of the compare or duel query. A negative or NaN maxScore stands for
// the row's own score.
CompareResult readCompareResult(const Statement& statement, double maxScore);
