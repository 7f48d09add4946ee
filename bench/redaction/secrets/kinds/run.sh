docker run -d -e POSTGRES_PASSWORD=kLYBc21*%!eH -p 5432:5432 postgres:16
