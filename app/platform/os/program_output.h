#pragma once
// Runs a program and reads what it writes to its standard output. POSIX only.
#include <optional>
#include <string>
#include <vector>

namespace zorva {

// The program's standard output when it ran to a zero exit within the time
// given; none when it could not start, failed, or overran (then it is
// killed). At most maxBytes are kept. Standard input and error are the null
// device. The child is started without copying this process's page tables,
// so a large process pays nothing for it and its other threads are not
// held up meanwhile.
std::optional<std::string> programOutput(const std::string& program,
                                         const std::vector<std::string>& arguments, int timeoutMs,
                                         std::size_t maxBytes);

}  // namespace zorva
