#pragma once
// The start display's document: it stores nothing, only the reopen flag of a race window (the
// window comes back at the next start of the program unless the user closed it).

#include "RaceWindowDoc.h"

class VStartDoc : public RaceWindowDoc {};
