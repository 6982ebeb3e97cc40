// From a compiler's arguments to the tool's -INCL and -DEFINE, and the flags that have no such
// form.
#include "project/tool_arguments.h"

#include "project_helpers.h"

#include <gtest/gtest.h>

namespace {

struct MappingCase {
    QStringList arguments;  // after the compiler
    QStringList includes;
    QStringList definitions;
    QStringList unexpressed;
};

TEST(MapCompilerArguments, KeepsWhatChangesThePreprocessorAndToldTheRest)
{
    ScratchDirectory scratch;
    for (const char *directory : {"i", "q", "s", "j", "dir with space"})
        scratch.write(std::string(directory) + "/.keep", "");
    const MappingCase cases[] = {
        // Include directories in the compiler's search order: -iquote, -I, -isystem.
        {{"-Ii", "-isystem", "s", "-iquote", "q", "-I", "j"}, {"q", "i", "j", "s"}, {}, {}},
        {{"-isystems", "-iquoteq", "-Ii", "-Ii"}, {"q", "i", "s"}, {}, {}},
        {{"-Idir with space", "-Imissing"}, {"dir with space"}, {}, {}},
        // Definitions in order; -U cancels a definition given before it.
        {{"-DA", "-D", "B=2", "-DC(x)=x", "-UB", "-DB=3"}, {}, {"A", "C(x)=x", "B=3"}, {}},
        {{"-DNAME=\"v\""}, {}, {"NAME=\"v\""}, {}},
        // A -U of a predefined macro, a value the tool's list options cannot carry.
        {{"-U_FORTIFY_SOURCE", "-DMAX(a,b)=a", "-DP=$HOME"}, {}, {}, {"-U_FORTIFY_SOURCE", "-DMAX(a,b)=a", "-DP=$HOME"}},
        // Flags that change the preprocessor's view, once each, with their separate values.
        {{"-include", "config.h", "-imacros", "m.h", "-std=c99", "-ansi", "-O2", "-O0", "-m32", "-funsigned-char",
          "-fPIC", "-nostdinc", "-undef", "-idirafter", "d", "-Wp,-DX", "--sysroot=/r", "@args", "-O2"},
         {}, {}, {"-include config.h", "-imacros m.h", "-std=c99", "-ansi", "-O2", "-m32", "-funsigned-char", "-fPIC",
                  "-nostdinc", "-undef", "-idirafter d", "-Wp,-DX", "--sysroot=/r", "@args"}},
        // What does not change it is passed over, values of separate options included.
        {{"-c", "a.c", "-o", "-Ifake.o", "-MD", "-MF", "-DFAKE", "-MT", "x", "-Wall", "-g", "-x", "c", "-pipe"}, {}, {}, {}},
    };
    for (const MappingCase &c : cases) {
        const ToolArguments mapped =
            map_compiler_arguments(QStringList{"cc"} + c.arguments, QString::fromStdString(scratch.path()));
        const std::string shown = c.arguments.join(' ').toStdString();
        EXPECT_EQ(mapped.includeDirectories, c.includes) << shown;
        EXPECT_EQ(mapped.definitions, c.definitions) << shown;
        EXPECT_EQ(mapped.unexpressed, c.unexpressed) << shown;
    }
}

TEST(MapCompilerArguments, ALongDirectoryIsToldNotDropped)
{
    ScratchDirectory scratch;
    const std::string longName = std::string(130, 'd') + "/" + std::string(130, 'd');
    scratch.write(longName + "/.keep", "");
    const ToolArguments mapped =
        map_compiler_arguments({"cc", QString::fromStdString("-I" + longName)}, QString::fromStdString(scratch.path()));
    EXPECT_TRUE(mapped.includeDirectories.isEmpty());
    EXPECT_EQ(mapped.unexpressed, QStringList{QString::fromStdString("-I" + longName)});
}

TEST(ToolOptions, OneListOptionEachWhenItHasValues)
{
    EXPECT_EQ(tool_options({{"a", "b c"}, {"X", "Y=1"}, {}}), QStringList({"-INCL=a,b c", "-DEFINE=X,Y=1"}));
    EXPECT_EQ(tool_options({{}, {"X"}, {"-O2"}}), QStringList({"-DEFINE=X"}));
    EXPECT_TRUE(tool_options({}).isEmpty());
}

}  // namespace
