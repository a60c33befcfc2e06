#pragma once

#include "platform/CWinApp.h"

/// Sets the module up as it is loaded, on the loading thread.
class CVeltrixApp : public CWinApp
{
public:
    bool InitInstance() override;
};

extern CVeltrixApp theApp;

/// Makes the user's proxy, if there is one, that of all the map's HTTP requests.
void SetupSystemProxy();
