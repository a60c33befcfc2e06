#pragma once

/// The shapes that the pointer can take.
enum class HCURSOR
{
    Arrow,
    Cross,
    Hand
};

/// The pointer's shape over the calling thread's windows.
HCURSOR GetCursor();
void SetCursor(HCURSOR cursor);
