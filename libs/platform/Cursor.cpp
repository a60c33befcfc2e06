#include "platform/Cursor.h"

#include "platform/CWinThread.h"
#include "platform/XConnection.h"

HCURSOR GetCursor()
{
    const XConnection* connection = AfxGetThread()->Connection();
    return connection ? connection->cursor() : HCURSOR::Arrow;
}

void SetCursor(HCURSOR cursor)
{
    if (XConnection* connection = AfxGetThread()->Connection())
        connection->setCursor(cursor);
}
