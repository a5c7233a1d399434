#pragma once
// The program's UI services as the chart libraries it loads (photochart, seachart) see them:
// each library keeps its own copy of the services' hook, so the layers hand this over when they
// load the library. Every request goes on to the services installed in the program at the time
// (its dialogs, or a test's recorder), so a later change of services reaches the libraries too.

class UiServices;

UiServices* ProgramUiForLibraries();
