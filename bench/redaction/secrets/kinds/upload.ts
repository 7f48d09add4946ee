const url = `https://shop.blob.core.windows.net/media?sv=2022-11-02&ss=b&srt=co&sp=rl&se=2027-01-01T00:00:00Z&sig=UOlrtjSfOgjUlfZ7rvbRq%2FB09mL5WjtHpheIEbugVWk%3D`;
