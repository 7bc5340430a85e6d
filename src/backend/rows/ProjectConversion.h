#pragma once

#include "backend/rows/ProjectRows.h"

#include "model/Project.h"

namespace wenu {

// The one reader of a ProjectRecord's fields. An unknown status text is active;
// a start or end date that is no "yyyy-MM-dd" day is absent.
Project makeProject(const ProjectRecord &record);

} // namespace wenu
