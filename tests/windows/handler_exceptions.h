// Exceptions thrown out of event handlers. The toolkit catches them and hands
// them to the application object, which in the program ends it or tells the
// user; the tests' application object keeps the last one here instead.
#pragma once

#include <exception>

std::exception_ptr& handler_exception();

// Rethrows the exception an event handler threw since the last call, if any,
// and forgets it.
inline void rethrow_handler_exception() {
    std::exception_ptr e = handler_exception();
    handler_exception() = nullptr;
    if (e) std::rethrow_exception(e);
}
