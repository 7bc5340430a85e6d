#pragma once

#include <QImage>
#include <QtGlobal>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

// Whole pages of shared memory, as the X server gives a window's image.
class SharedPages
{
public:
    static qsizetype pageSize() { return qsizetype(sysconf(_SC_PAGESIZE)); }

    explicit SharedPages(qsizetype size)
        : m_size((size + pageSize() - 1) / pageSize() * pageSize())
        , m_fd(memfd_create("pages", 0))
    {
        if (m_fd < 0 || ftruncate(m_fd, m_size) != 0)
            return;
        void *mapped = mmap(nullptr, std::size_t(m_size), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        m_data = mapped == MAP_FAILED ? nullptr : static_cast<uchar *>(mapped);
        if (m_data)
            std::memset(m_data, 0, std::size_t(m_size));
    }
    ~SharedPages()
    {
        if (m_data)
            munmap(m_data, std::size_t(m_size));
        if (m_fd >= 0)
            close(m_fd);
    }
    SharedPages(const SharedPages &) = delete;
    SharedPages &operator=(const SharedPages &) = delete;

    uchar *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    qsizetype pages() const { return m_size / pageSize(); }
    // Takes the memory of a page away, as handing it back does.
    void dropPage(qsizetype index) { madvise(m_data + index * pageSize(), std::size_t(pageSize()), MADV_REMOVE); }
    void dropAllPages()
    {
        for (qsizetype index = 0; index < pages(); ++index)
            dropPage(index);
    }
    bool isResident(qsizetype index) const
    {
        unsigned char flags = 0;
        return mincore(m_data + index * pageSize(), std::size_t(pageSize()), &flags) == 0 && (flags & 1);
    }
    // The pages that hold memory now.
    qsizetype residentPages() const
    {
        std::vector<unsigned char> resident(std::size_t(m_size / pageSize()));
        if (mincore(m_data, std::size_t(m_size), resident.data()) != 0)
            return -1;
        qsizetype count = 0;
        for (const unsigned char flags : resident)
            count += flags & 1;
        return count;
    }

private:
    qsizetype m_size;
    int m_fd;
    uchar *m_data = nullptr;
};

// An image whose pixels are those shared pages, as a window's image is the X server's.
struct SharedImage
{
    SharedImage(int width, int height)
        : memory(qsizetype(width) * height * 4)
        , image(memory.data(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied)
    { }

    SharedPages memory;
    QImage image;
};
