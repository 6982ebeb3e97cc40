// ziriravodo: writes a test script template for a C source file.
#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"
#include "driver/options.h"
#include "driver/startup.h"
#include "generator/generate.h"
#include "generator/settings.h"
#include "generator/sources.h"
#include "support/deep_stack.h"
#include "preprocessor/pp_state.h"
#include "support/memory.h"

#include <QCoreApplication>

#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char **argv)
{
    install_new_handler();
#ifdef __GLIBC__
    // The analyses allocate and free in many small steps: the heap grows by large steps instead
    // of one system call for each page or two (pages not touched are not made resident).
    mallopt(M_TOP_PAD, 32 << 20);
#endif

    // The application object only serves translation. It gets its own copy of the argument
    // vector, since the toolkit may take out arguments it recognises.
    int application_argc = argc;
    std::vector<char *> application_argv(argv, argv + argc + 1);
    QCoreApplication application(application_argc, application_argv.data());

    quiet_unknown_pragmas = 1;
    load_translations(application, translation_prefixes());
    register_messages();
    read_language_setting();
    print_banner(choose_title(BUILT_IN_LANGUAGE));

    std::string command_line;
    analyse_command_line(argc, argv, command_line);

    // The whole work runs on one deep stack, so that each scan inside it does not need a stack
    // (and a thread) of its own.
    run_with_deep_stack(
        [](void *line) {
            prepare_thread_heap();
            if (settings.prepro_only)
                preprocess_only();
            else
                generate_template(*static_cast<const std::string *>(line));
        },
        &command_line);

    end_execution();
}
