/* One start-up, timed from outside: from just before posix_spawn() to the
 * first time the program's top-level window shows what it shows once settled,
 * then WM_DELETE_WINDOW and the peak resident size from wait4().
 *
 *   StartupTimer --save FILE [--settle MS] -- PROGRAM ARG...
 *   StartupTimer --reference FILE [--tolerance PIXELS] [--linger MS] -- PROGRAM ARG...
 *
 * --tolerance is how many pixels may differ (default 16: a caret's worth).
 * --linger MS keeps the program running that long after the frame before
 * closing it, so that the peak resident size holds what it does right after
 * its first frame too.
 * --save writes the window's image, --settle ms (default 1500) after it
 * became viewable, as the reference of later runs. The program runs with this
 * process's environment, its output to /dev/null, or its standard error to
 * --stderr FILE (Wine's relay trace goes there).
 *
 * Prints: viewable_ms frame_ms peak_rss_kib wait_status start_raw_ms (frame_ms
 * is -1 with --save; start_raw_ms is when the clock started, on
 * CLOCK_MONOTONIC_RAW, which the program's timing marks read). Exits 1 when no matching frame came within --timeout s.
 *
 * The window is the first top-level window, not override-redirect, made by a
 * client other than the window manager and this one, that becomes viewable at
 * least 50x30 (or at the reference's size). That finds it under Wine too,
 * where the process is the Wine loader and the window's owner is not known
 * from its pid alone.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { MaxCandidates = 256 };

typedef struct {
    int width, height;
    uint32_t* pixels;
} Image;

static double ClockMs(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static double NowMs(void) { return ClockMs(CLOCK_MONOTONIC); }

/* Windows come and go while we look at them: a BadWindow is expected. */
static int IgnoreErrors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

static int Grab(Display* display, Window window, int width, int height, Image* out)
{
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (image == NULL)
        return 0;
    out->width = width;
    out->height = height;
    out->pixels = malloc(sizeof(uint32_t) * (size_t)width * (size_t)height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            out->pixels[y * width + x] = (uint32_t)(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return 1;
}

static int ReadImage(const char* path, Image* image)
{
    FILE* f = fopen(path, "rb");
    if (f == NULL)
        return 0;
    int ok = fread(&image->width, sizeof(int), 1, f) == 1 && fread(&image->height, sizeof(int), 1, f) == 1 &&
             image->width > 0 && image->height > 0 && image->width <= 8192 && image->height <= 8192;
    if (ok) {
        size_t count = (size_t)image->width * (size_t)image->height;
        image->pixels = malloc(sizeof(uint32_t) * count);
        ok = fread(image->pixels, sizeof(uint32_t), count, f) == count;
    }
    fclose(f);
    return ok;
}

static int WriteImage(const char* path, const Image* image)
{
    FILE* f = fopen(path, "wb");
    if (f == NULL)
        return 0;
    size_t count = (size_t)image->width * (size_t)image->height;
    int ok = fwrite(&image->width, sizeof(int), 1, f) == 1 && fwrite(&image->height, sizeof(int), 1, f) == 1 &&
             fwrite(image->pixels, sizeof(uint32_t), count, f) == count;
    return fclose(f) == 0 && ok;
}

static int Differing(const Image* a, const Image* b, int limit)
{
    int count = 0;
    for (int i = 0; i < a->width * a->height && count <= limit; i++)
        count += a->pixels[i] != b->pixels[i];
    return count;
}

static void Usage(void)
{
    fprintf(stderr, "usage: StartupTimer (--save FILE [--settle MS] | --reference FILE [--tolerance PIXELS]\n"
                    "                    [--linger MS]) [--timeout S] [--stderr FILE] -- PROGRAM ARG...\n");
    exit(2);
}

int main(int argc, char** argv)
{
    const char *save = NULL, *referencePath = NULL, *errorPath = "/dev/null";
    int settleMs = 1500, tolerance = -1, lingerMs = 0;
    double timeoutMs = 30000;
    int i = 1;
    for (; i < argc; i++) {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        if (i + 1 >= argc)
            Usage();
        if (strcmp(argv[i], "--save") == 0)
            save = argv[++i];
        else if (strcmp(argv[i], "--reference") == 0)
            referencePath = argv[++i];
        else if (strcmp(argv[i], "--settle") == 0)
            settleMs = atoi(argv[++i]);
        else if (strcmp(argv[i], "--linger") == 0)
            lingerMs = atoi(argv[++i]);
        else if (strcmp(argv[i], "--tolerance") == 0)
            tolerance = atoi(argv[++i]);
        else if (strcmp(argv[i], "--stderr") == 0)
            errorPath = argv[++i];
        else if (strcmp(argv[i], "--timeout") == 0)
            timeoutMs = atof(argv[++i]) * 1000;
        else
            Usage();
    }
    if (i >= argc || (save == NULL) == (referencePath == NULL))
        Usage();
    char** program = argv + i;

    Image reference = {0};
    if (referencePath != NULL && !ReadImage(referencePath, &reference)) {
        fprintf(stderr, "StartupTimer: cannot read %s\n", referencePath);
        return 2;
    }
    /* A blinking caret is a few pixels; the smallest control here, the label
     * "f", is some sixty: half of 1% of the area would let it be missing. */
    const int limit = tolerance >= 0 ? tolerance : 16;

    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "StartupTimer: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    Window root = DefaultRootWindow(display);
    /* A client's windows share the bits of their ids outside its resource mask. */
    const XID clientMask = ~display->resource_mask;
    const XID ownClient = display->resource_base & clientMask;
    XID wmClient = (XID)-1;
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = NULL;
        if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data != NULL && count == 1)
            wmClient = *(Window*)data & clientMask;
        if (data != NULL)
            XFree(data);
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    const double start = NowMs();
    /* The clock of the program's own timing marks (vcl/rtl/StartupMarks.h). */
    const double startRaw = ClockMs(CLOCK_MONOTONIC_RAW);
    int spawned = posix_spawn(&pid, program[0], &actions, NULL, program, environ);
    if (spawned != 0) {
        fprintf(stderr, "StartupTimer: cannot start %s: %s\n", program[0], strerror(spawned));
        return 2;
    }

    Window candidates[MaxCandidates];
    int candidateCount = 0;
    Window target = None;
    double viewableAt = -1, frameAt = -1;
    int status = 0, exited = 0, dirty = 1;
    struct rusage usage = {0};
    double lastGrab = 0;

    for (;;) {
        if (NowMs() - start > timeoutMs) {
            fprintf(stderr, "StartupTimer: %s: no matching frame in %.0f s\n", program[0], timeoutMs / 1000);
            break;
        }
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            exited = 1;
            fprintf(stderr, "StartupTimer: %s exited early, wait status %d\n", program[0], status);
            break;
        }
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == CreateNotify && e.xcreatewindow.parent == root && !e.xcreatewindow.override_redirect) {
                XID client = e.xcreatewindow.window & clientMask;
                if (client != ownClient && client != wmClient && candidateCount < MaxCandidates) {
                    candidates[candidateCount++] = e.xcreatewindow.window;
                    XSelectInput(display, e.xcreatewindow.window, StructureNotifyMask | ExposureMask);
                }
            } else if (e.type == Expose && e.xexpose.window == target) {
                dirty = 1;
            }
        }
        if (target == None) {
            for (int k = 0; k < candidateCount && target == None; k++) {
                XWindowAttributes a;
                if (!XGetWindowAttributes(display, candidates[k], &a) || a.map_state != IsViewable)
                    continue;
                if (reference.pixels != NULL ? a.width == reference.width && a.height == reference.height
                                             : a.width >= 50 && a.height >= 30) {
                    target = candidates[k];
                    viewableAt = NowMs();
                }
            }
        }
        if (target != None && save != NULL) {
            if (NowMs() - viewableAt >= settleMs) {
                XWindowAttributes a;
                Image image;
                if (!XGetWindowAttributes(display, target, &a) || !Grab(display, target, a.width, a.height, &image) ||
                    !WriteImage(save, &image)) {
                    fprintf(stderr, "StartupTimer: cannot save the window's image to %s\n", save);
                    break;
                }
                frameAt = 0;
                break;
            }
        } else if (target != None && (dirty || NowMs() - lastGrab > 1.0)) {
            /* Expose is not the last drawing: controls paint after it, so
             * the image is compared again every millisecond too. */
            dirty = 0;
            lastGrab = NowMs();
            Image image;
            if (Grab(display, target, reference.width, reference.height, &image)) {
                int differing = Differing(&image, &reference, limit);
                free(image.pixels);
                if (differing <= limit) {
                    frameAt = lastGrab;
                    break;
                }
            }
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        struct timeval wait = {0, 250};
        XFlush(display);
        select(ConnectionNumber(display) + 1, &readable, NULL, NULL, &wait);
    }

    while (!exited && frameAt >= 0 && NowMs() - frameAt < lingerMs) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
            exited = 1;
        else
            usleep(1000);
    }
    if (!exited) {
        if (target != None) {
            XEvent m;
            memset(&m, 0, sizeof m);
            m.xclient.type = ClientMessage;
            m.xclient.window = target;
            m.xclient.message_type = protocols;
            m.xclient.format = 32;
            m.xclient.data.l[0] = (long)deleteWindow;
            m.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, target, False, NoEventMask, &m);
            XFlush(display);
        }
        const double asked = NowMs();
        while (wait4(pid, &status, WNOHANG, &usage) != pid) {
            if (NowMs() - asked > 10000) {
                fprintf(stderr, "StartupTimer: %s still running 10 s after WM_DELETE_WINDOW\n", program[0]);
                kill(pid, SIGKILL);
                wait4(pid, &status, 0, &usage);
                break;
            }
            usleep(1000);
        }
    }
    const int found = frameAt >= 0;
    printf("%.2f %.2f %ld %d %.3f\n", viewableAt < 0 ? -1.0 : viewableAt - start,
           save != NULL || !found ? -1.0 : frameAt - start, usage.ru_maxrss, status, startRaw);
    XCloseDisplay(display);
    return found ? 0 : 1;
}
