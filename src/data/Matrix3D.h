#pragma once

#include "data/Vector3D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace vorn {

// A rows x cols grid stored row-major (element (i, j) at i * cols + j), the storage of plot data
// and of per-node vectors. Reads wrap around, so a grid smaller than the node range being drawn
// repeats from its start.
template <typename T> class Matrix3D {
public:
    Matrix3D() = default;
    // Elements start value-initialised (0.0 for doubles, (0, 0, 0) for vectors). Negative sizes
    // or a failed allocation throw std::bad_alloc, which the data-set constructors report as
    // out of memory.
    Matrix3D(int rows, int cols);
    // Elements left unset, for a caller that writes every one of them next.
    struct Unset {};
    Matrix3D(int rows, int cols, Unset);
    Matrix3D(const Matrix3D& other);
    Matrix3D(Matrix3D&& other) noexcept;
    Matrix3D& operator=(const Matrix3D& other);
    Matrix3D& operator=(Matrix3D&& other) noexcept;
    virtual ~Matrix3D() = default;

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    std::size_t ElementCount() const { return static_cast<std::size_t>(rows_) * cols_; }

    // Element at row i modulo rows and column j modulo cols; negative indices wrap from the end
    // (-1 is the last row). Throws std::out_of_range on an empty grid, which has no element.
    T& At(int i, int j) { return data_[Offset(i, j)]; }
    const T& At(int i, int j) const { return data_[Offset(i, j)]; }

    // The row-major element array, ElementCount() long.
    T* Data() { return data_.get(); }
    const T* Data() const { return data_.get(); }

private:
    static int Wrap(int index, int count) {
        const int remainder = index % count;
        return remainder < 0 ? remainder + count : remainder;
    }

    std::size_t Offset(int i, int j) const {
        if (ElementCount() == 0) {
            throw std::out_of_range("Matrix3D::At on an empty grid");
        }
        return static_cast<std::size_t>(Wrap(i, rows_)) * cols_ + Wrap(j, cols_);
    }

    std::int32_t rows_ = 0;
    std::int32_t cols_ = 0;
    std::unique_ptr<T[]> data_;
};

template <typename T> Matrix3D<T>::Matrix3D(int rows, int cols) : rows_(rows), cols_(cols) {
    if (rows < 0 || cols < 0) {
        throw std::bad_array_new_length();
    }
    data_.reset(new T[ElementCount()]());
}

template <typename T> Matrix3D<T>::Matrix3D(int rows, int cols, Unset) : rows_(rows), cols_(cols) {
    if (rows < 0 || cols < 0) {
        throw std::bad_array_new_length();
    }
    data_.reset(new T[ElementCount()]);
}

template <typename T>
Matrix3D<T>::Matrix3D(const Matrix3D& other)
    : rows_(other.rows_), cols_(other.cols_), data_(new T[other.ElementCount()]) {
    std::copy(other.data_.get(), other.data_.get() + other.ElementCount(), data_.get());
}

template <typename T>
Matrix3D<T>::Matrix3D(Matrix3D&& other) noexcept
    : rows_(std::exchange(other.rows_, 0)), cols_(std::exchange(other.cols_, 0)),
      data_(std::move(other.data_)) {}

template <typename T> Matrix3D<T>& Matrix3D<T>::operator=(const Matrix3D& other) {
    if (this != &other) {
        Matrix3D copy(other);
        *this = std::move(copy);
    }
    return *this;
}

template <typename T> Matrix3D<T>& Matrix3D<T>::operator=(Matrix3D&& other) noexcept {
    rows_ = std::exchange(other.rows_, 0);
    cols_ = std::exchange(other.cols_, 0);
    data_ = std::move(other.data_);
    return *this;
}

extern template class Matrix3D<double>;
extern template class Matrix3D<Vector3D>;

} // namespace vorn
