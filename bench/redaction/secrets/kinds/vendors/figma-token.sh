#!/usr/bin/env bash
curl -H "X-Credential: figd_G8cCuPtBQ7hJakNphejv4ZJiNqP4f4KNASTHuQgP" https://api.example.com/v1/me
