#pragma once
// The result file the program must write for a group, as the stand-in serves it.
#include <optional>
#include <string>

#include "tools/stand_in_api/group_plan.h"

namespace stand_in {

// One "uid;first;last;" line per member the program collects, CR LF after
// each, in the ANSI code page `code_page` (1251, 1252, 932 or 936); nullopt
// when the run cannot end with a result. Throws for another code page.
std::optional<std::string> expected_result_file(const GroupPlan& plan, int code_page);

}  // namespace stand_in
