// The zovek program: the command shell and, from it, the map editor.
int ZovekMain(int argc, char *argv[]);

int main(int argc, char *argv[])
{
    return ZovekMain(argc, argv);
}
