// A folder mounted as many network shares behave, for the tests: every call
// passes through to a folder on the local disk, except that a rename with
// flags (renameat2's RENAME_NOREPLACE) answers EINVAL, and, in the mode
// "senza-link", a hard link answers EPERM; with "al-secondo", the files'
// times are given cut to the whole second. Its clock may run SCARTO seconds
// ahead of the machine's (behind, when negative), as a share's server's
// does: the files' times are given and taken shifted by that much. The time
// a touch with no times gives a file is the share's "now" ("ora-server", as
// NFS does) or this machine's clock ("ora-client", as an SMB client fills it
// in); the file's time of change is its own, or follows its time of data
// ("cambio-dati", as FAT's does). The share's clock can be stepped: at each
// statfs the file CONTROLLO.orologio, when there, is read (seconds, negative
// back) and removed, and every time stamped from then on is moved that much.
// It can also kill a chosen process at its nth rename, link or unlink, right
// after doing it, as a kill at that system call would leave the files.
//
//   cartella_di_rete FONDO PUNTO senza-flag|senza-link CONTROLLO PRONTO
//                    [esatti|al-secondo [SCARTO [ora-server|ora-client [cambio-proprio|cambio-dati]]]]
//
// FONDO is the folder passed through, PUNTO where it is mounted. CONTROLLO is
// a file read at every rename, link or unlink: "pid n" kills process pid (the
// whole process, whichever of its threads calls) at its nth such call; while
// it is missing or empty nothing is killed. PRONTO is a descriptor on which one
// byte is written once the folder is mounted. The program runs in the
// foreground until it is told to end (SIGTERM) and unmounts then.
#define FUSE_USE_VERSION 35

#include <fuse.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

std::string fondo;
bool senzaLink = false;
bool alSecondo = false;
time_t scarto = 0;
bool oraDelClient = false;
bool cambioComeDati = false;
std::string controllo;
int pronto = -1;

// The steps of the share's clock: from the disk's time daNs on, the share's
// times are moved that many seconds more.
struct Passo {
    std::int64_t daNs;
    time_t secondi;
};
std::vector<Passo> passi;

std::int64_t Ns(const struct timespec& t)
{
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A time the disk stamped, as the share's clock gave it then.
void AlServer(struct timespec& t)
{
    time_t spostamento = scarto;
    for (const Passo& passo : passi)
        if (Ns(t) >= passo.daNs)
            spostamento += passo.secondi;
    t.tv_sec += spostamento;
}

// A time on the share's clock, as the disk keeps it: after the latest step
// that had begun by then.
void AlDisco(struct timespec& t)
{
    time_t spostamento = scarto;
    for (const Passo& passo : passi)
        spostamento += passo.secondi;
    for (std::size_t i = passi.size();; --i) {
        struct timespec disco = t;
        disco.tv_sec -= spostamento;
        if (i == 0 || Ns(disco) >= passi[i - 1].daNs) {
            t = disco;
            return;
        }
        spostamento -= passi[i - 1].secondi;
    }
}

// Steps the share's clock as the file beside the control file asks, once.
void SpostaOrologio()
{
    const std::string file = controllo + ".orologio";
    std::ifstream richiesta(file);
    long secondi = 0;
    if (!(richiesta >> secondi))
        return;
    // The disk stamps files with the kernel's coarse clock, which may lag.
    struct timespec ora {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &ora);
    passi.push_back({Ns(ora), time_t(secondi)});
    std::remove(file.c_str());
}

// The kill asked for, and how many calls of that process were counted.
pid_t vittimaContata = 0;
long contate = 0;

std::string Percorso(const char* path)
{
    return fondo + path;
}

int Esito(int risultato)
{
    return risultato < 0 ? -errno : 0;
}

// The process a calling thread belongs to.
pid_t Processo(pid_t thread)
{
    std::ifstream stato("/proc/" + std::to_string(thread) + "/status");
    std::string riga;
    while (std::getline(stato, riga))
        if (riga.rfind("Tgid:", 0) == 0)
            return pid_t(std::atol(riga.c_str() + 5));
    return thread;
}

// Counts a rename, link or unlink that was just done, and kills its caller
// when the control file asks for this one.
void Conta()
{
    std::ifstream file(controllo);
    long pid = 0, passo = 0;
    if (!(file >> pid >> passo) || pid <= 0)
        return;
    const pid_t chi = Processo(fuse_get_context()->pid);
    if (chi != pid_t(pid))
        return;
    if (vittimaContata != chi) {
        vittimaContata = chi;
        contate = 0;
    }
    if (++contate == passo)
        ::kill(chi, SIGKILL);
}

void* Inizia(fuse_conn_info*, fuse_config* cfg)
{
    // Every change goes through the mount, and nothing is kept in the kernel's
    // caches: two programs see each other's changes at once.
    cfg->use_ino = 1;
    cfg->hard_remove = 1;
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    if (pronto >= 0) {
        const char c = 'x';
        (void)!::write(pronto, &c, 1);
        ::close(pronto);
        pronto = -1;
    }
    return nullptr;
}

int Attributi(const char* path, struct stat* st, fuse_file_info* fi)
{
    const int esito = fi ? Esito(::fstat(int(fi->fh), st)) : Esito(::lstat(Percorso(path).c_str(), st));
    AlServer(st->st_atim);
    AlServer(st->st_mtim);
    AlServer(st->st_ctim);
    if (cambioComeDati)
        st->st_ctim = st->st_mtim;
    if (alSecondo)
        st->st_atim.tv_nsec = st->st_mtim.tv_nsec = st->st_ctim.tv_nsec = 0;
    return esito;
}

int Accesso(const char* path, int modo)
{
    return Esito(::access(Percorso(path).c_str(), modo));
}

int LeggiLink(const char* path, char* buf, size_t size)
{
    const ssize_t n = ::readlink(Percorso(path).c_str(), buf, size - 1);
    if (n < 0)
        return -errno;
    buf[n] = '\0';
    return 0;
}

int LeggiCartella(const char* path, void* buf, fuse_fill_dir_t riempi, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* dir = ::opendir(Percorso(path).c_str());
    if (!dir)
        return -errno;
    while (const dirent* voce = ::readdir(dir)) {
        struct stat st {};
        st.st_ino = voce->d_ino;
        st.st_mode = mode_t(voce->d_type) << 12;
        if (riempi(buf, voce->d_name, &st, 0, fuse_fill_dir_flags(0)))
            break;
    }
    ::closedir(dir);
    return 0;
}

int CreaSpeciale(const char* path, mode_t modo, dev_t dispositivo)
{
    return Esito(::mknod(Percorso(path).c_str(), modo, dispositivo));
}

int CreaCartella(const char* path, mode_t modo)
{
    return Esito(::mkdir(Percorso(path).c_str(), modo));
}

int Elimina(const char* path)
{
    const int esito = Esito(::unlink(Percorso(path).c_str()));
    Conta();
    return esito;
}

int EliminaCartella(const char* path)
{
    return Esito(::rmdir(Percorso(path).c_str()));
}

int LinkSimbolico(const char* a, const char* path)
{
    return Esito(::symlink(a, Percorso(path).c_str()));
}

int Rinomina(const char* da, const char* a, unsigned int flags)
{
    // The share knows only the plain rename, which replaces the target.
    int esito = -EINVAL;
    if (flags == 0)
        esito = Esito(::rename(Percorso(da).c_str(), Percorso(a).c_str()));
    Conta();
    return esito;
}

int Link(const char* da, const char* a)
{
    int esito = -EPERM;
    if (!senzaLink)
        esito = Esito(::link(Percorso(da).c_str(), Percorso(a).c_str()));
    Conta();
    return esito;
}

int Permessi(const char* path, mode_t modo, fuse_file_info*)
{
    return Esito(::chmod(Percorso(path).c_str(), modo));
}

int Proprietario(const char* path, uid_t uid, gid_t gid, fuse_file_info*)
{
    return Esito(::lchown(Percorso(path).c_str(), uid, gid));
}

int Tronca(const char* path, off_t dimensione, fuse_file_info* fi)
{
    if (fi)
        return Esito(::ftruncate(int(fi->fh), dimensione));
    return Esito(::truncate(Percorso(path).c_str(), dimensione));
}

int Tempi(const char* path, const struct timespec dati[2], fuse_file_info* fi)
{
    // Times given by the caller are on the share's clock; "now" is the
    // share's, or this machine's clock where the client fills it in.
    struct timespec tempi[2] = {dati[0], dati[1]};
    for (struct timespec& t : tempi) {
        if (t.tv_nsec == UTIME_NOW && oraDelClient)
            ::clock_gettime(CLOCK_REALTIME, &t);
        else if (t.tv_nsec == UTIME_NOW || t.tv_nsec == UTIME_OMIT)
            continue;
        AlDisco(t);
    }
    if (fi)
        return Esito(::futimens(int(fi->fh), tempi));
    return Esito(::utimensat(AT_FDCWD, Percorso(path).c_str(), tempi, AT_SYMLINK_NOFOLLOW));
}

int Crea(const char* path, mode_t modo, fuse_file_info* fi)
{
    const int fd = ::open(Percorso(path).c_str(), fi->flags, modo);
    if (fd < 0)
        return -errno;
    fi->fh = std::uint64_t(fd);
    return 0;
}

int Apri(const char* path, fuse_file_info* fi)
{
    const int fd = ::open(Percorso(path).c_str(), fi->flags);
    if (fd < 0)
        return -errno;
    fi->fh = std::uint64_t(fd);
    return 0;
}

int Leggi(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi)
{
    const ssize_t n = ::pread(int(fi->fh), buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int Scrivi(const char*, const char* buf, size_t size, off_t offset, fuse_file_info* fi)
{
    const ssize_t n = ::pwrite(int(fi->fh), buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int Spazio(const char* path, struct statvfs* st)
{
    SpostaOrologio();
    return Esito(::statvfs(Percorso(path).c_str(), st));
}

int Chiudi(const char*, fuse_file_info* fi)
{
    ::close(int(fi->fh));
    return 0;
}

int Riversa(const char*, int soloDati, fuse_file_info* fi)
{
    return Esito(soloDati ? ::fdatasync(int(fi->fh)) : ::fsync(int(fi->fh)));
}

int RiversaCartella(const char* path, int, fuse_file_info*)
{
    const int fd = ::open(Percorso(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    const int esito = Esito(::fsync(fd));
    ::close(fd);
    return esito;
}

int Alloca(const char*, int modo, off_t offset, off_t lunghezza, fuse_file_info* fi)
{
    if (modo != 0)
        return -EOPNOTSUPP;
    return -::posix_fallocate(int(fi->fh), offset, lunghezza);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 6 || argc > 10) {
        std::fprintf(stderr,
                     "uso: %s FONDO PUNTO senza-flag|senza-link CONTROLLO PRONTO [esatti|al-secondo [SCARTO "
                     "[ora-server|ora-client [cambio-proprio|cambio-dati]]]]\n",
                     argv[0]);
        return 2;
    }
    alSecondo = argc >= 7 && std::strcmp(argv[6], "al-secondo") == 0;
    scarto = argc >= 8 ? time_t(std::atol(argv[7])) : 0;
    oraDelClient = argc >= 9 && std::strcmp(argv[8], "ora-client") == 0;
    cambioComeDati = argc >= 10 && std::strcmp(argv[9], "cambio-dati") == 0;
    fondo = argv[1];
    while (fondo.size() > 1 && fondo.back() == '/')
        fondo.pop_back();
    senzaLink = std::strcmp(argv[3], "senza-link") == 0;
    controllo = argv[4];
    pronto = std::atoi(argv[5]);

    fuse_operations op{};
    op.init = Inizia;
    op.getattr = Attributi;
    op.access = Accesso;
    op.readlink = LeggiLink;
    op.readdir = LeggiCartella;
    op.mknod = CreaSpeciale;
    op.mkdir = CreaCartella;
    op.unlink = Elimina;
    op.rmdir = EliminaCartella;
    op.symlink = LinkSimbolico;
    op.rename = Rinomina;
    op.link = Link;
    op.chmod = Permessi;
    op.chown = Proprietario;
    op.truncate = Tronca;
    op.utimens = Tempi;
    op.create = Crea;
    op.open = Apri;
    op.read = Leggi;
    op.write = Scrivi;
    op.statfs = Spazio;
    op.release = Chiudi;
    op.fsync = Riversa;
    op.fsyncdir = RiversaCartella;
    op.fallocate = Alloca;

    ::umask(0);
    char* args[] = {argv[0], argv[2], const_cast<char*>("-f"), const_cast<char*>("-s"), const_cast<char*>("-o"),
                    const_cast<char*>("fsname=cartella_di_rete"), nullptr};
    return fuse_main(6, args, &op, nullptr);
}
