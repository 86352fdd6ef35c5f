#pragma once
// The client library's per-thread state, made for a thread that talks to a
// server and ended with it: one on the stack of each such thread.

class CLibraryThread
{
public:
    CLibraryThread();
    ~CLibraryThread();
    CLibraryThread(const CLibraryThread&) = delete;
    CLibraryThread& operator=(const CLibraryThread&) = delete;
};
