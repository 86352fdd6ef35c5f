/*
 * Ties mysql_thread_init and mysql_thread_end to one object's lifetime, so both must run on the
 * same thread.
 */
#include "db/LibraryThread.h"

#include <mysql.h>

CLibraryThread::CLibraryThread() { mysql_thread_init(); }

CLibraryThread::~CLibraryThread() { mysql_thread_end(); }
