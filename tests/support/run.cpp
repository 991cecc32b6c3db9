/*
 * Runs shell commands for tests with standard error merged into the captured output, checks the
 * PATH for tools, and reads text files whole.
 */
#include "support/run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

testrun::Result testrun::RunShell(const std::string &cmd)
{
    Result r;
    // A failing popen leaves status -1 and no output.
    std::FILE *p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    const int st = pclose(p);
    // Exit code 3 gives 3; a SIGKILL (9) gives 137.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
    return r;
}

std::string testrun::Quote(const std::string &s)
{
    return "'" + s + "'";
}

bool testrun::HaveTool(const char *tool)
{
    // command -v exits 0 only when the tool is found.
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string testrun::ReadText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
